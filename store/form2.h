#pragma once

#include <QObject>
#include <memory>

#include "store/database.h"
#include "store/datasource.h"
#include "store/query.h"

namespace tw::store {

class PasswordCodec;

// What the database module asks of the main window while it starts.
class Form2Host {
 public:
  virtual ~Form2Host() = default;
  // The register picker's key (DBLookupComboBox1): the serial of the active register.
  virtual void setPickerKey(const QString& zn) = 0;
  // One entry of the pick list of DBGrid5's type column.
  virtual void addTypePick(const QString& type) = 0;
  // One entry of the pick list of DBGrid5's coefficient column.
  virtual void addCoefficientPick(const QString& kf) = 0;
  // A modal box with an OK button; shown once when the database cannot be opened.
  virtual void showDatabaseError(const QString& text, const QString& title) = 0;
};

// The database module Form2: the connection, the ten queries with their field objects and
// masters, and the ten data sources every window binds to. It is never shown.
class TForm2 : public QObject {
  Q_OBJECT

 public:
  // passwordKey protects the register passwords (tw::Settings::passwordKey); throws tw::Error
  // when it has the wrong size.
  explicit TForm2(const QByteArray& passwordKey, QObject* parent = nullptr);
  ~TForm2() override;

  // Opens bazes/bazess.db under the executable's folder, then the queries, and hands the active
  // register and the pick lists to the host. A failure is shown once through the host and
  // leaves the queries opened so far open. With readAhead the three queries over the register's
  // sales open ahead (Query::openAhead): the window can show while their rows are read.
  void FormCreate(const QString& executableFolder, Form2Host& host, bool readAhead = false);

  static QString databaseErrorText();   // "Ошибка Базы данных (MS Access)"
  static QString databaseErrorTitle();  // "Норбіт-Келтра"

  Database con_tb;

  Query qry_zn;
  Query qry_z;
  Query qry_ch;
  Query qry_pr;
  Query qry_rep;
  Query qry_k;
  Query qry_f;
  Query qry_type;
  Query qry_kf;
  Query qry_pz;

  DataSource ds_zn;
  DataSource ds_z;
  DataSource ds_ch;
  DataSource ds_pr;
  DataSource ds_rep;
  DataSource ds_k;
  DataSource ds_f;
  DataSource ds_type;
  DataSource ds_kf;
  DataSource ds_pz;

 private:
  std::shared_ptr<PasswordCodec> passwordCodec_;
};

}  // namespace tw::store
