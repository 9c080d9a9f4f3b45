#include "app/designer/windowdatasets.h"

namespace tw {

namespace {

QStringList numbered(const QString& prefix, int from, int to) {
  QStringList out;
  for (int i = from; i <= to; ++i) out << prefix + QString::number(i);
  return out;
}

}  // namespace

const std::vector<WindowDataset>& windowDatasets() {
  static const std::vector<WindowDataset> list = {
      {QStringLiteral("frxDBDataset1"),
       {"pr", "di_pr", "di_chek", "data_pr", "code_pr", "name_pr", "qty_pr", "price_pr", "sum_pr",
        "tax_pr", "zn"}},
      {QStringLiteral("frxDBDataset2"), {"name_pr", "type", "summa", "kf", "kolvo"}},
      {QStringLiteral("frxDBDataset3"),
       QStringList{"id_ch", "di_chek", "type_ch", "data_ch", "z", "sum_ch"} +
           numbered(QStringLiteral("sum_ch"), 2, 5) + QStringList{"zn"}},
      {QStringLiteral("frxDBDataset4"), QStringList{"id_zn", "zn", "z", "data_z", "NChk", "NRet"} +
                                            numbered(QStringLiteral("STax"), 0, 4) +
                                            numbered(QStringLiteral("SRet"), 0, 4)},
      {QStringLiteral("frxUserDataSet1"), {"NmyDate1", "NmyDate2", "ZmyDate1", "ZmyDate2"}, true},
  };
  return list;
}

const WindowDataset* findWindowDataset(const QString& name) {
  for (const WindowDataset& d : windowDatasets())
    if (d.name == name) return &d;
  return nullptr;
}

QString windowUserDatasetName() {
  return windowDatasets().back().name;
}

QStringList windowUserDatasetFields() {
  return windowDatasets().back().fields;
}

}  // namespace tw
