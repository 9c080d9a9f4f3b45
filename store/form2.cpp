#include "form2.h"

#include <QDir>

#include "core/error.h"
#include "store/namecollation.h"
#include "store/password.h"

namespace tw::store {

namespace {

using T = FieldType;

void addLineFields(Query& q) {
  q.addField(QStringLiteral("pr"), T::AutoInc);
  q.addField(QStringLiteral("di_pr"), T::Float);
  q.addField(QStringLiteral("di_chek"), T::Integer);
  q.addField(QStringLiteral("data_pr"), T::DateTime);
  q.addField(QStringLiteral("code_pr"), T::Text, 32);
  q.addField(QStringLiteral("name_pr"), T::Text, 32);
  q.addField(QStringLiteral("qty_pr"), T::Float).setDisplayFormat(QStringLiteral("0.000"));
  q.addField(QStringLiteral("price_pr"), T::Float).setDisplayFormat(QStringLiteral("0.00"));
  q.addField(QStringLiteral("sum_pr"), T::Float).setDisplayFormat(QStringLiteral("0.00"));
  q.addField(QStringLiteral("tax_pr"), T::Text, 32);
  q.addField(QStringLiteral("zn"), T::Text, 20);
}

void setText(Query& q, const QString& sql,
             std::initializer_list<std::pair<const char*, Param::Type>> params) {
  q.setSQL(sql);
  for (const auto& [name, type] : params) q.paramByName(QLatin1String(name)).setType(type);
}

}  // namespace

QString TForm2::databaseErrorText() {
  return QStringLiteral("Ошибка Базы данных (MS Access)");
}
QString TForm2::databaseErrorTitle() {
  return QStringLiteral("Норбіт-Келтра");
}

TForm2::TForm2(const QByteArray& passwordKey, QObject* parent)
    : QObject(parent),
      qry_zn(QStringLiteral("qry_zn"), &con_tb),
      qry_z(QStringLiteral("qry_z"), &con_tb),
      qry_ch(QStringLiteral("qry_ch"), &con_tb),
      qry_pr(QStringLiteral("qry_pr"), &con_tb),
      qry_rep(QStringLiteral("qry_rep"), &con_tb),
      qry_k(QStringLiteral("qry_k"), &con_tb),
      qry_f(QStringLiteral("qry_f"), &con_tb),
      qry_type(QStringLiteral("qry_type"), &con_tb),
      qry_kf(QStringLiteral("qry_kf"), &con_tb),
      qry_pz(QStringLiteral("qry_pz"), &con_tb),
      ds_zn(QStringLiteral("ds_zn"), &qry_zn),
      ds_z(QStringLiteral("ds_z"), &qry_z),
      ds_ch(QStringLiteral("ds_ch"), &qry_ch),
      ds_pr(QStringLiteral("ds_pr"), &qry_pr),
      ds_rep(QStringLiteral("ds_rep"), &qry_rep),
      ds_k(QStringLiteral("ds_k"), &qry_k),
      ds_f(QStringLiteral("ds_f"), &qry_f),
      ds_type(QStringLiteral("ds_type"), &qry_type),
      ds_kf(QStringLiteral("ds_kf"), &qry_kf),
      ds_pz(QStringLiteral("ds_pz"), &qry_pz),
      passwordCodec_(std::make_shared<PasswordCodec>(passwordKey)) {
  setObjectName(QStringLiteral("Form2"));
  using P = Param::Type;

  qry_zn.setSQL(QStringLiteral("select * from tb_zn"));
  qry_zn.addField(QStringLiteral("id_zn"), T::AutoInc);
  qry_zn.addField(QStringLiteral("zn"), T::Text, 20);
  qry_zn.addField(QStringLiteral("ip"), T::Text, 20);
  qry_zn.addField(QStringLiteral("pass"), T::Text, 20).setCodec(passwordCodec_);
  qry_zn.addField(QStringLiteral("inf"), T::Text, 255);

  setText(qry_z, QStringLiteral("select * from tb_z WHERE zn=:zn ORDER BY tb_z.z   ASC"),
          {{"zn", P::Text}});
  qry_z.addField(QStringLiteral("id_zn"), T::AutoInc);
  qry_z.addField(QStringLiteral("zn"), T::Text, 255);
  qry_z.addField(QStringLiteral("z"), T::Integer);
  qry_z.addField(QStringLiteral("data_z"), T::DateTime)
      .setDisplayFormat(QStringLiteral("dd.mm.yyyy"));
  qry_z.addField(QStringLiteral("NChk"), T::Integer);
  qry_z.addField(QStringLiteral("NRet"), T::Integer);
  for (const char* prefix : {"STax", "SRet"})
    for (int i = 0; i <= 4; ++i)
      qry_z.addField(QLatin1String(prefix) + QString::number(i), T::Text, 20);
  qry_z.setMasterSource(&ds_zn);

  setText(qry_ch, QStringLiteral("select * from tb_ch WHERE z=:z and zn=:zn"),
          {{"z", P::Integer}, {"zn", P::Text}});
  qry_ch.addField(QStringLiteral("id_ch"), T::AutoInc);
  qry_ch.addField(QStringLiteral("di_chek"), T::Integer);
  qry_ch.addField(QStringLiteral("type_ch"), T::Text, 20);
  qry_ch.addField(QStringLiteral("data_ch"), T::DateTime);
  qry_ch.addField(QStringLiteral("z"), T::Integer);
  qry_ch.addField(QStringLiteral("sum_ch"), T::Text, 20);
  for (int i = 2; i <= 5; ++i) qry_ch.addField(QStringLiteral("sum_ch%1").arg(i), T::Text, 20);
  qry_ch.addField(QStringLiteral("zn"), T::Text, 20);
  qry_ch.setMasterSource(&ds_z);

  setText(qry_pr, QStringLiteral("select * from tb_pr WHERE di_chek=:di_chek  and zn=:zn"),
          {{"di_chek", P::Integer}, {"zn", P::Text}});
  addLineFields(qry_pr);
  qry_pr.setMasterSource(&ds_ch);

  setText(qry_rep, QStringLiteral("select * from tb_pr WHERE zn=:zn and di_pr IS NOT NULL"),
          {{"zn", P::Text}});
  addLineFields(qry_rep);
  qry_rep.setMasterSource(&ds_zn);

  setText(
      qry_k,
      classifiedNamesPrefix() +
          QStringLiteral("SELECT  T1.name_pr   FROM tb_pr T1 LEFT JOIN K T2 ON T1.name_pr = "
                         "T2.name_pr COLLATE NAMES WHERE T1.zn =:zn and T1.di_pr IS NOT NULL and "
                         "T2.type IS NULL  group by T1.name_pr COLLATE NAMES ORDER BY T1.name_pr "
                         "COLLATE NAMES "),
      {{"zn", P::Text}});
  qry_k.addField(QStringLiteral("name_pr"), T::Text, 32);
  qry_k.setMasterSource(&ds_zn);

  qry_f.setSQL(QStringLiteral("select * from tb_k ORDER BY  name_pr COLLATE NAMES ASC"));
  qry_f.addField(QStringLiteral("name_pr"), T::Text, 30);
  qry_f.addField(QStringLiteral("type"), T::Text, 30);
  qry_f.addField(QStringLiteral("kf"), T::Float);

  qry_type.setSQL(QStringLiteral("select * from tb_type"));
  qry_type.addField(QStringLiteral("type"), T::Text, 255);

  qry_kf.setSQL(QStringLiteral("select * from tb_kf"));
  qry_kf.addField(QStringLiteral("kf"), T::Float).setDisplayFormat(QStringLiteral("0.000"));

  setText(qry_pz,
          classifiedNamesPrefix() +
              QStringLiteral("SELECT   T2.name_pr , T2.type ,SUM (T1.qty_pr)  as summa, T2.kf ,SUM "
                             "(T1.qty_pr)*T2.kf  as kolvo  FROM tb_pr T1 INNER JOIN K T2 ON "
                             "T2.name_pr = T1.name_pr COLLATE NAMES WHERE T1.zn =:zn group by "
                             "T2.name_pr,T2.type,T2.kf  ORDER BY  T2.type COLLATE NAMES ASC, "
                             "T2.name_pr COLLATE NAMES ASC"),
          {{"zn", P::Text}});
  qry_pz.addField(QStringLiteral("name_pr"), T::Text, 30);
  qry_pz.addField(QStringLiteral("type"), T::Text, 30);
  qry_pz.addField(QStringLiteral("summa"), T::Float).setDisplayFormat(QStringLiteral("0.00"));
  qry_pz.addField(QStringLiteral("kf"), T::Float).setDisplayFormat(QStringLiteral("0.000"));
  qry_pz.addField(QStringLiteral("kolvo"), T::Float)
      .setDisplayFormat(QStringLiteral("0.000"))
      .setReadOnly(true);
  qry_pz.setMasterSource(&ds_zn);
}

TForm2::~TForm2() = default;

void TForm2::FormCreate(const QString& executableFolder, Form2Host& host, bool readAhead) {
  try {
    con_tb.open(QDir(executableFolder).filePath(QStringLiteral("bazes/bazess.db")));
    qry_zn.open();
    // The register's sales lines and the two summaries over them are most of the start's reading:
    // they read side by side while the small queries open.
    for (Query* q : {&qry_rep, &qry_k, &qry_pz}) q->prefetch();
    for (Query* q :
         {&qry_z, &qry_ch, &qry_pr, &qry_rep, &qry_k, &qry_f, &qry_type, &qry_kf, &qry_pz}) {
      if (readAhead && (q == &qry_rep || q == &qry_k || q == &qry_pz))
        q->openAhead();
      else
        q->open();
    }
    qry_ch.setSort(QStringLiteral("di_chek ASC"));
    host.setPickerKey(qry_zn.FieldByName(QStringLiteral("zn")).asString());
    while (!qry_type.eof()) {
      host.addTypePick(qry_type.FieldByName(QStringLiteral("type")).asString());
      qry_type.next();
    }
    while (!qry_kf.eof()) {
      host.addCoefficientPick(qry_kf.FieldByName(QStringLiteral("kf")).asString());
      qry_kf.next();
    }
  } catch (const std::exception&) {
    host.showDatabaseError(databaseErrorText(), databaseErrorTitle());
  }
}

}  // namespace tw::store
