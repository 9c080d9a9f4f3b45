#include "app/designer/captions.h"

namespace tw::designer {

QString bandKindTitle(reports::BandKind kind) {
  using reports::BandKind;
  switch (kind) {
    case BandKind::ReportTitle:
      return QStringLiteral("Заголовок отчёта");
    case BandKind::ReportSummary:
      return QStringLiteral("Подвал отчёта");
    case BandKind::PageHeader:
      return QStringLiteral("Заголовок страницы");
    case BandKind::PageFooter:
      return QStringLiteral("Подвал страницы");
    case BandKind::ColumnHeader:
      return QStringLiteral("Заголовок колонки");
    case BandKind::ColumnFooter:
      return QStringLiteral("Подвал колонки");
    case BandKind::Header:
      return QStringLiteral("Заголовок данных");
    case BandKind::Footer:
      return QStringLiteral("Подвал данных");
    case BandKind::MasterData:
      return QStringLiteral("Данные 1 уровня");
    case BandKind::DetailData:
      return QStringLiteral("Данные 2 уровня");
    case BandKind::SubdetailData:
      return QStringLiteral("Данные 3 уровня");
    case BandKind::GroupHeader:
      return QStringLiteral("Заголовок группы");
    case BandKind::GroupFooter:
      return QStringLiteral("Подвал группы");
    case BandKind::Child:
      return QStringLiteral("Дочерний бэнд");
    case BandKind::Unknown:
      break;
  }
  return QStringLiteral("Бэнд");
}

}  // namespace tw::designer
