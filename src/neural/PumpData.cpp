/*
 * Holds one data column's values with its statistics and normalisation, and splits tab-separated
 * text lines into names and numbers. Normalize picks a mapping through NormKind, computes Mid and
 * Disp itself only for the standardised sigmoid, and uses the Min, Max and Alpha already stored
 * for the other kinds. DenormalizeValue inverts each mapping with those same stored statistics.
 * The line readers share SplitLine, which trims the line and cuts it at tabs.
 */
#include "neural/PumpData.h"

#include "neural/NeuralErrors.h"
#include "runtime/Convert.h"
#include "runtime/FloatMath.h"

namespace neural {

void TNeuroField::SetFieldType(int value)
{
    // Field types run 0..2; a value outside that range raises with the value in the message and
    // keeps the old type.
    if (value < 0 || value > 2) {
        throw rt::Exception(rt::FormatMessage(msg::NoFieldType, value));
    }
    FieldType_ = value;
}

void TNeuroField::SetNormType(int value)
{
    // Norm types run 0..3, and unlike SetFieldType this raises EFieldNormError.
    if (value < 0 || value > 3) {
        throw EFieldNormError(rt::FormatMessage(msg::NoNormType, value));
    }
    NormType_ = value;
}

double TNeuroField::Values(int index) const
{
    if (index < 0 || index >= ValuesCount()) {
        throw rt::ERangeError::ForListIndex(index);
    }
    return Data[static_cast<std::size_t>(index)];
}

void TNeuroField::SetValue(int index, double value)
{
    if (index < 0 || index >= ValuesCount()) {
        throw rt::ERangeError::ForListIndex(index);
    }
    Data[static_cast<std::size_t>(index)] = value;
}

int TNeuroField::NormKind() const
{
    // NormType 0 depends on the field type: an output column (FieldType 1) maps linearly onto [0,
    // 1] as kind 4, any other column onto [-1, 1] as kind 0.
    if (NormType_ == 0) {
        return FieldType_ == 1 ? 4 : 0;
    }
    return NormType_;
}

void TNeuroField::CalcMinMax()
{
    // An empty column leaves Min and Max as they were.
    if (Data.empty()) {
        return;
    }
    Max = Min = Data[0];
    for (std::size_t i = 1; i < Data.size(); ++i) {
        const double x = Data[i];
        if (Min > x) {
            Min = x;
        }
        if (Max < x) {
            Max = x;
        }
    }
}

void TNeuroField::CalcMid()
{
    double sum = 0;
    for (double x : Data) {
        sum += x;
    }
    // A plain mean; an empty column hands rt::CheckedDiv a divisor of 0.
    Mid = rt::CheckedDiv(sum, static_cast<double>(Data.size()));
}

void TNeuroField::CalcDisp()
{
    const std::size_t n = Data.size();
    // Sample standard deviation (divisor n - 1) around Mid, which must be computed first; columns
    // of one or two values get 0. Values 1, 2, 3 with Mid 2: sum 2, divided by 2, root 1.
    if (n <= 2) {
        Disp = 0;
        return;
    }
    double sum = 0;
    for (double x : Data) {
        sum += (x - Mid) * (x - Mid);
    }
    Disp = rt::CheckedSqrt(rt::CheckedDiv(sum, static_cast<double>(n - 1)));
}

double TNeuroField::NormalizeValue(double x) const
{
    switch (NormKind()) {
    case 0:
        // With Min 10 and Max 20, x 15 gives 10 / 10 - 1 = 0.
        return rt::CheckedDiv((x - Min) * 2, Max - Min) - 1;
    case 1:
        // A logistic of slope Alpha; with Alpha 0 every x maps to 0.5.
        return 1 / (1 + rt::CheckedExp(-Alpha * x));
    case 2:
        // The z-score through the logistic: x equal to Mid gives 0.5.
        return 1 / (1 + rt::CheckedExp(-rt::CheckedDiv(x - Mid, Disp)));
    case 4:
        return rt::CheckedDiv(x - Min, Max - Min);
    default:
        return x;
    }
}

double TNeuroField::DenormalizeValue(double y) const
{
    switch (NormKind()) {
    case 0:
        // With Min 10 and Max 20, y 0 gives 15, undoing kind 0.
        return rt::CheckFinite((y + 1) * (Max - Min) / 2 + Min);
    case 1:
        // Undoes kind 1: ln(1/y - 1) = -Alpha x, so y 0.5 gives 0.
        return rt::CheckedDiv(-rt::CheckedLn(rt::CheckedDiv(1, y) - 1), Alpha);
    case 2:
        return rt::CheckFinite(-rt::CheckedLn(rt::CheckedDiv(1, y) - 1) * Disp + Mid);
    case 4:
        return rt::CheckFinite(y * (Max - Min) + Min);
    default:
        return y;
    }
}

void TNeuroField::Normalize()
{
    // Mid and Disp are recomputed from the raw values before any is rewritten; Min and Max for
    // kinds 0 and 4 must already be stored.
    if (NormKind() == 3) {
        return;
    }
    if (NormKind() == 2) {
        CalcMid();
        CalcDisp();
    }
    for (double& x : Data) {
        x = NormalizeValue(x);
    }
}

// --- TNeuroDataSource ------------------------------------------------------------------------

std::vector<std::string_view> TNeuroDataSource::SplitLine(std::string_view line)
{
    std::vector<std::string_view> items;
    // Each tab ends an item, and the tab with any blanks or control characters after it is
    // dropped, so "a\t  b" gives "a" and "b" and a run of tabs counts as one separator. A line
    // without tabs gives one item, an empty one for an empty line.
    line = rt::TrimControl(line);
    while (true) {
        const auto tab = line.find('\t');
        if (tab == std::string_view::npos) {
            items.push_back(line);
            return items;
        }
        items.push_back(line.substr(0, tab));
        // The tab itself stays at the front here and is stripped by the loop below, since it is
        // below 32.
        line.remove_prefix(tab);
        while (!line.empty() && static_cast<unsigned char>(line.front()) <= 32) {
            line.remove_prefix(1);
        }
    }
}

int TNeuroDataSource::FieldsInLine(std::string_view line) { return static_cast<int>(SplitLine(line).size()); }

bool TNeuroDataSource::IsNameChar(char ch)
{
    return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}

void TNeuroDataSource::ReadFieldNames(std::string_view line, TNeuroFields& fields)
{
    const auto items = SplitLine(line);
    // Surplus items or fields are ignored; a name keeps only ASCII letters and digits, so "Open
    // Price" becomes "OpenPrice".
    for (std::size_t k = 0; k < items.size() && k < fields.size(); ++k) {
        std::string name;
        for (char ch : items[k]) {
            if (IsNameChar(ch)) {
                name.push_back(ch);
            }
        }
        fields[k]->FieldName = name;
    }
}

void TNeuroDataSource::ReadValues(std::string_view line, TVectorFloat& values)
{
    const auto items = SplitLine(line);
    for (std::size_t k = 0; k < items.size() && k < values.size(); ++k) {
        double value = 0;
        // Each item is trimmed again before conversion, but the message quotes it untrimmed.
        if (!rt::TryStrToFloat(rt::TrimControl(items[k]), value)) {
            throw rt::EConvertError(rt::FormatMessage(msg::NotANumber, std::string(items[k])));
        }
        values[k] = value;
    }
}

}  // namespace neural
