#include "rtf/RtfModel.h"

#include <QHash>

namespace rtf {

namespace {
double g_twipsPerPixel = 15.0;
}

double twipsPerPixel() { return g_twipsPerPixel; }

void setTwipsPerPixel(double tpp)
{
    if (tpp > 0.5 && tpp < 1000.0)
        g_twipsPerPixel = tpp;
}

void setTabPositions(QTextBlockFormat &f, const QList<QTextOption::Tab> &tabs)
{
    f.setTabPositions(tabs);
    if (tabs.isEmpty()) {
        f.clearProperty(ParaTabsKey);
        return;
    }
    size_t h = 0;
    for (const QTextOption::Tab &t : tabs)
        h = qHashMulti(h, t.position, int(t.type), t.delimiter);
    f.setProperty(ParaTabsKey, int(h));
}

QTextListFormat::Style toQtListStyle(ListKind k)
{
    switch (k) {
    case ListKind::Bullet: return QTextListFormat::ListDisc;
    case ListKind::Decimal: return QTextListFormat::ListDecimal;
    case ListKind::LowerAlpha: return QTextListFormat::ListLowerAlpha;
    case ListKind::UpperAlpha: return QTextListFormat::ListUpperAlpha;
    case ListKind::LowerRoman: return QTextListFormat::ListLowerRoman;
    case ListKind::UpperRoman: return QTextListFormat::ListUpperRoman;
    case ListKind::None: break;
    }
    return QTextListFormat::ListStyleUndefined;
}

ListKind fromQtListStyle(QTextListFormat::Style s)
{
    switch (s) {
    case QTextListFormat::ListDisc:
    case QTextListFormat::ListCircle:
    case QTextListFormat::ListSquare: return ListKind::Bullet;
    case QTextListFormat::ListDecimal: return ListKind::Decimal;
    case QTextListFormat::ListLowerAlpha: return ListKind::LowerAlpha;
    case QTextListFormat::ListUpperAlpha: return ListKind::UpperAlpha;
    case QTextListFormat::ListLowerRoman: return ListKind::LowerRoman;
    case QTextListFormat::ListUpperRoman: return ListKind::UpperRoman;
    default: break;
    }
    return ListKind::None;
}

} // namespace rtf
