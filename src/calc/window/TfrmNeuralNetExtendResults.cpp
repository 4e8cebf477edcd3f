// What the calculation window shows of a result: texts, signal pictures, the two price charts,
// and the signal log.

#include "calc/SignalLog.h"
#include "calc/window/TfrmNeuralNetExtend.h"
#include "runtime/Convert.h"
#include "ui/PaintBox.h"
#include "ui/PictureButton.h"

#include "ui/WholeText.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace {

const char* SignalName(std::int32_t signal)
{
    switch (signal) {
    case calc::kBuy:
        return "buy";
    case calc::kSell:
        return "sell";
    default:
        return "notrade";
    }
}

QString PriceText(double price, int decimals) { return QString::fromStdString(rt::FormatPrice(price, decimals)); }

// Shows a price whole in its narrow box: the font shrinks for long prices (10262.80) down to a
// size that stays readable.
template <typename Box>
void SetFittedText(Box* box, const QString& text)
{
    constexpr int kLargestPx = 11;
    constexpr int kSmallestPx = 8;
    QFont font = box->font();
    font.setPixelSize(ui::FittingPixelSize(font, text, box->width() - 4, kLargestPx, kSmallestPx));
    box->setFont(font);
    box->setText(text);
}

// The large signal picture, a little smaller than its place so it stays inside the Results panel.
const QSize kLargeSignalSize(64, 48);

}  // namespace

void TfrmNeuralNetExtend::ShowResult(bool shortTerm, const calc::TDecision& decision, double predicted)
{
    QLabel* percentages = shortTerm ? Label1 : Label2;
    QLabel* predictedText = shortTerm ? PredictedPriceShortStaticText : PredictedPriceLongStaticText;
    QLineEdit* stopLoss = shortTerm ? StopLossShortStaticText : StopLossLongStaticText;
    QLineEdit* takeProfit = shortTerm ? TakeProfitShortStaticText : TakeProfitLongStaticText;

    ShowSignalPictures(shortTerm, decision.Signal);
    percentages->setText(QString("Buy %1% Sell %2%")
                             .arg(QString::fromStdString(rt::FormatFixed(decision.Buy, 2)),
                                  QString::fromStdString(rt::FormatFixed(decision.Sell, 2))));
    (shortTerm ? ShortSignal : LongSignal) = decision.Signal;
    (shortTerm ? ShortBuyPercent : LongBuyPercent) = decision.Buy;
    (shortTerm ? ShortSellPercent : LongSellPercent) = decision.Sell;
    SetFittedText(predictedText, PriceText(predicted, Decimals));
    if (decision.Signal != calc::kNoTrade) {
        SetFittedText(stopLoss, PriceText(decision.StopLoss, Decimals));
        SetFittedText(takeProfit, PriceText(decision.TakeProfit, Decimals));
    }
    ShowResultArea(shortTerm, true);
}

void TfrmNeuralNetExtend::ShowSignalPictures(bool shortTerm, std::int32_t signal)
{
    (shortTerm ? Image4 : Image5)->setPixmap(ui::Artwork(QString("signal_") + SignalName(signal), kLargeSignalSize));
    (shortTerm ? Image7 : Image8) = ui::Artwork(QString("badge_") + SignalName(signal));
    (shortTerm ? Image20 : Image21)->setPixmap(ui::Artwork(QString("small_") + SignalName(signal)));
}

void TfrmNeuralNetExtend::ShowResultArea(bool shortTerm, bool visible)
{
    for (QWidget* part : std::initializer_list<QWidget*>{shortTerm ? static_cast<QWidget*>(PaintBox1) : PaintBox2,
                                                         shortTerm ? Image30 : Image31, shortTerm ? Image4 : Image5,
                                                         shortTerm ? Image20 : Image21}) {
        part->setVisible(visible);
        part->update();
    }
}

void TfrmNeuralNetExtend::PaintSeries(QPainter& canvas, QWidget* box, const WavUtils::TVector& series,
                                      const QPixmap& badge, bool shortTerm)
{
    const int badgeBottom = 5 + static_cast<int>(badge.deviceIndependentSize().height());
    const auto points = calc::ChartPolyline(series.values(), box->width(), box->height(), shortTerm, badgeBottom);
    QPen pen(QColor(0, 0, 255), 3);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    for (std::size_t i = 1; i < points.size(); ++i) {
        switch (points[i].Kind) {
        case calc::TChartSegment::Start:
            continue;  // a gap where a price could not be drawn
        case calc::TChartSegment::Falling:
            pen.setColor(QColor(48, 136, 237));
            break;
        case calc::TChartSegment::Predicted:
            pen.setColor(QColor(255, 0, 0));
            break;
        default:
            pen.setColor(QColor(94, 175, 46));
            break;
        }
        canvas.setPen(pen);
        canvas.drawLine(points[i - 1].X, points[i - 1].Y, points[i].X, points[i].Y);
    }
    canvas.drawPixmap(box->width() - 100, 5, badge);
}

void TfrmNeuralNetExtend::PaintBox1Paint(QPainter& canvas)
{
    PaintSeries(canvas, PaintBox1, ShortSeries, Image7, true);
}

void TfrmNeuralNetExtend::PaintBox2Paint(QPainter& canvas)
{
    PaintSeries(canvas, PaintBox2, LongSeries, Image8, false);
}

void TfrmNeuralNetExtend::WriteSignalLog(const std::string& fileName)
{
    const auto section = [](bool noData, std::int32_t signal, const QLineEdit* stopLoss, const QLineEdit* takeProfit,
                            const QLabel* predicted, float buy, float sell) {
        return calc::TLogSection{!noData,
                                 signal,
                                 stopLoss->text().toStdString(),
                                 takeProfit->text().toStdString(),
                                 predicted->text().toStdString(),
                                 buy,
                                 sell};
    };
    calc::SaveSignalLog(fileName,
                        section(ShortTermNoData, ShortSignal, StopLossShortStaticText, TakeProfitShortStaticText,
                                PredictedPriceShortStaticText, ShortBuyPercent, ShortSellPercent),
                        section(LongTermNoData, LongSignal, StopLossLongStaticText, TakeProfitLongStaticText,
                                PredictedPriceLongStaticText, LongBuyPercent, LongSellPercent));
}
