#include "dbnavigator.h"

#include <QHBoxLayout>
#include <QToolButton>

#include "core/dialogs.h"
#include "core/error.h"

namespace tw::dbctl {

using store::Query;

namespace {

struct Look {
  const char* glyph;
  const char* hint;
};

constexpr Look kLooks[DBNavigator::kButtonCount] = {
    {"|◀", "Первая запись"},    {"◀", "Предыдущая запись"},   {"▶", "Следующая запись"},
    {"▶|", "Последняя запись"}, {"+", "Вставить запись"},     {"−", "Удалить запись"},
    {"▲", "Изменить запись"},   {"✓", "Сохранить изменения"}, {"✕", "Отменить изменения"},
    {"↻", "Обновить данные"}};

}  // namespace

DBNavigator::DBNavigator(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (int i = 0; i < kButtonCount; ++i) {
    auto* b = new QToolButton(this);
    b->setText(QString::fromUtf8(kLooks[i].glyph));
    b->setToolTip(QString::fromUtf8(kLooks[i].hint));
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(b, &QToolButton::clicked, this, [this, i] { btnClick(Button(i)); });
    layout->addWidget(b);
    buttons_[i] = b;
  }
  updateButtons();
}

void DBNavigator::setDataSource(store::DataSource* source) {
  if (query_) disconnect(query_, nullptr, this, nullptr);
  query_ = source ? source->dataSet() : nullptr;
  if (query_) {
    connect(query_, &Query::layoutReset, this, &DBNavigator::updateButtons);
    connect(query_, &Query::stateChanged, this, &DBNavigator::updateButtons);
    connect(query_, &Query::currentChanged, this, &DBNavigator::updateButtons);
    connect(query_, &Query::rowInserted, this, &DBNavigator::updateButtons);
    connect(query_, &Query::rowRemoved, this, &DBNavigator::updateButtons);
  }
  updateButtons();
}

void DBNavigator::updateButtons() {
  const bool active = query_ && query_->isActive();
  const bool editing =
      active && (query_->state() == Query::State::Edit || query_->state() == Query::State::Insert);
  const bool canModify = active && query_->canModify();
  buttons_[First]->setEnabled(active && !query_->bof());
  buttons_[Prior]->setEnabled(active && !query_->bof());
  buttons_[Next]->setEnabled(active && !query_->eof());
  buttons_[Last]->setEnabled(active && !query_->eof());
  buttons_[Insert]->setEnabled(canModify);
  buttons_[Delete]->setEnabled(canModify && !query_->isEmpty());
  buttons_[Edit]->setEnabled(canModify && !editing);
  buttons_[Post]->setEnabled(canModify && editing);
  buttons_[Cancel]->setEnabled(canModify && editing);
  buttons_[Refresh]->setEnabled(active);
}

void DBNavigator::btnClick(Button which) {
  if (!query_) return;
  try {
    switch (which) {
      case First:
        query_->first();
        break;
      case Prior:
        query_->prior();
        break;
      case Next:
        query_->next();
        break;
      case Last:
        query_->last();
        break;
      case Insert:
        query_->insert();
        break;
      case Delete:
        if (Dialogs::current().confirm(QStringLiteral("Удалить запись?"),
                                       QStringLiteral("Подтверждение")))
          query_->deleteRecord();
        break;
      case Edit:
        query_->edit();
        break;
      case Post:
        query_->post();
        break;
      case Cancel:
        query_->cancel();
        break;
      case Refresh:
        query_->refresh();
        break;
    }
  } catch (const Error& e) {
    showDefaultError(e.text());
  }
  updateButtons();
}

}  // namespace tw::dbctl
