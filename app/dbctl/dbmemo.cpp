#include "dbmemo.h"

#include <QTextBlockFormat>
#include <QTextCursor>

#include "core/dialogs.h"
#include "core/error.h"

namespace tw::dbctl {

using store::Query;

DBMemo::DBMemo(QWidget* parent) : QTextEdit(parent) {
  setAcceptRichText(false);
  connect(this, &QTextEdit::textChanged, this, &DBMemo::typed);
  refresh();
}

void DBMemo::setDataSource(store::DataSource* source) {
  if (query_) disconnect(query_, nullptr, this, nullptr);
  query_ = source ? source->dataSet() : nullptr;
  if (query_) {
    connect(query_, &Query::layoutReset, this, &DBMemo::refresh);
    connect(query_, &Query::stateChanged, this, &DBMemo::refresh);
    connect(query_, &Query::currentChanged, this, &DBMemo::refresh);
    connect(query_, &Query::rowChanged, this, &DBMemo::refresh);
  }
  refresh();
}

void DBMemo::setDataField(const QString& field) {
  field_ = field;
  refresh();
}

void DBMemo::centre() {
  QTextCursor cursor(document());
  cursor.select(QTextCursor::Document);
  QTextBlockFormat format;
  format.setAlignment(Qt::AlignHCenter);
  cursor.mergeBlockFormat(format);
}

void DBMemo::refresh() {
  if (writing_) return;
  const store::Field* field = query_ ? query_->findField(field_) : nullptr;
  // The header lines are joined by CR LF in the table; the editor works with plain line breaks.
  QString text = field ? field->asString() : QString();
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  loading_ = true;
  if (text != toPlainText()) setPlainText(text);
  centre();
  loading_ = false;
  setReadOnly(!field || !query_->canModify() || field->isReadOnly());
}

void DBMemo::typed() {
  if (loading_ || isReadOnly()) return;
  store::Field* field = query_ ? query_->findField(field_) : nullptr;
  if (!field) return;
  QString text = toPlainText();
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  writing_ = true;
  try {
    query_->edit();
    field->setAsString(text);
    writing_ = false;
  } catch (const Error& e) {
    writing_ = false;
    refresh();
    showDefaultError(e.text());
  }
}

}  // namespace tw::dbctl
