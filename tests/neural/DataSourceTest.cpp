/*
 * Checks the tab-separated line readers of TNeuroDataSource and the statistics, normalisation
 * kinds and floating-point error reporting of TNeuroField. Header lines give field names, and data
 * lines give doubles written into a vector sized beforehand. A field's Min, Max, Mid and Disp feed
 * its normalisation, and for every kind NormalizeValue and DenormalizeValue must invert each
 * other.
 */
#include "neural/NeuralErrors.h"
#include "neural/PumpData.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace neural;

namespace {

TEST(DataSource, HeaderNamesKeepLettersAndDigitsOnly)
{
    TNeuroFields fields;
    for (int i = 0; i < 3; ++i) {
        fields.push_back(std::make_unique<TNeuroField>());
    }
    const std::string header = "a b\tc-1\t\tres";
    // The empty entry between the two tabs is not counted, so the four tab-separated pieces give
    // three fields; an empty or blank line still counts as one field.
    EXPECT_EQ(TNeuroDataSource::FieldsInLine(header), 3);
    TNeuroDataSource::ReadFieldNames(header, fields);
    // Blanks and the hyphen are dropped from each name, so "a b" becomes "ab" and "c-1" becomes
    // "c1".
    EXPECT_EQ(fields[0]->FieldName, "ab");
    EXPECT_EQ(fields[1]->FieldName, "c1");
    EXPECT_EQ(fields[2]->FieldName, "res");
    EXPECT_EQ(TNeuroDataSource::FieldsInLine(""), 1);
    EXPECT_EQ(TNeuroDataSource::FieldsInLine("  abc "), 1);
}

TEST(DataSource, ValuesOfALine)
{
    TVectorFloat values(3, 0.0);
    // Blanks around entries are ignored, the doubled tab yields no value, and the exponent form
    // -3e2 reads as -300.
    TNeuroDataSource::ReadValues(" 1.5\t\t2\t-3e2 ", values);
    EXPECT_EQ(values, (TVectorFloat{1.5, 2, -300}));

    TVectorFloat partial{9, 9, 9};
    try {
        TNeuroDataSource::ReadValues("4\tabc\t5", partial);
        FAIL();
    } catch (const rt::EConvertError& e) {
        EXPECT_EQ(e.Message(), "Ошибка, выражение abc невозможно привести к числовому типу");
    }
    // ReadValues writes each value as it is read, so when the second entry fails the first slot
    // already holds 4 and the last keeps its 9.
    EXPECT_EQ(partial, (TVectorFloat{4, 9, 9})) << "values before the bad one stay";
}

TEST(DataSource, Statistics)
{
    TNeuroField field;
    field.Data = {1, 2, 3};
    field.CalcMinMax();
    field.CalcMid();
    field.CalcDisp();
    EXPECT_EQ(field.Min, 1);
    EXPECT_EQ(field.Max, 3);
    EXPECT_EQ(field.Mid, 2);
    // For {1, 2, 3} the mean is 2 and the squared deviations sum to 2, giving a dispersion of 1.
    EXPECT_EQ(field.Disp, 1);
    field.Data = {5, 7};
    // The test recomputes Mid before Disp after each change of Data; the two-value case pins a
    // dispersion of 0.
    field.CalcMid();
    field.CalcDisp();
    EXPECT_EQ(field.Disp, 0);
}

TEST(DataSource, NormalisationKindsAndRoundTrips)
{
    // Each row maps a normalisation type and a field type to the kind NormKind reports:
    // normalisation type 1 gives kind 1 whatever the field type, while field type 1 turns type 0
    // into kind 4.
    const struct {
        int normType;
        int fieldType;
        int kind;
    } kinds[] = {{0, 0, 0}, {0, 1, 4}, {1, 0, 1}, {1, 1, 1}, {2, 1, 2}, {3, 0, 3}};
    const TVectorFloat raw{1.3301, 1.3358, 1.3322, 1.3412, 1.3290};
    for (const auto& k : kinds) {
        TNeuroField field;
        field.SetFieldType(k.fieldType);
        field.SetNormType(k.normType);
        EXPECT_EQ(field.NormKind(), k.kind);
        field.Alpha = 0.01;
        field.Data = raw;
        field.CalcMinMax();
        // Min and Max are computed first because kinds 0 and 4 scale by their spread (see the flat
        // field below). Every kind must then map each normalised value back to the raw one within
        // 1e-9 and map the raw value forward to exactly the stored one.
        field.Normalize();
        for (std::size_t i = 0; i < raw.size(); ++i) {
            EXPECT_NEAR(field.DenormalizeValue(field.Data[i]), raw[i], 1e-9) << "kind " << k.kind;
            EXPECT_DOUBLE_EQ(field.NormalizeValue(raw[i]), field.Data[i]) << "kind " << k.kind;
        }
    }
    TNeuroField sigmoid;
    sigmoid.SetNormType(1);
    sigmoid.Alpha = 0.01;
    // With Alpha 0.01 the sigmoid's argument is 0.013358, and 1/(1+e^-0.013358) is about 0.50334,
    // just above one half because the argument is small.
    EXPECT_NEAR(sigmoid.NormalizeValue(1.3358), 0.5033394503, 1e-10);
    EXPECT_NEAR(sigmoid.DenormalizeValue(sigmoid.NormalizeValue(1.3358)), 1.3358, 1e-10);
}

TEST(DataSource, BadSettingsKeepTheOldOnes)
{
    TNeuroField field;
    field.SetNormType(1);
    try {
        field.SetNormType(4);
        FAIL();
    } catch (const EFieldNormError& e) {
        EXPECT_EQ(e.Message(), "Не существует типа нормализации 4");
    }
    try {
        field.SetFieldType(3);
        FAIL();
    } catch (const rt::Exception& e) {
        EXPECT_EQ(e.Message(), "Не существует типа поля 3");
    }
    // Both refused settings leave the field as it was: the normalisation type stays 1 and the
    // field type keeps its default 0.
    EXPECT_EQ(field.NormType(), 1);
    EXPECT_EQ(field.FieldType(), 0);
}

TEST(DataSource, FloatingPointFaultsAreRaisedNotPassedOn)
{
    TNeuroField flat;
    flat.Data = {2, 2, 2};
    flat.CalcMinMax();
    // Min equals Max, so the scaling divides by zero; the throw comes before anything is written
    // back, as the first value shows.
    EXPECT_THROW(flat.Normalize(), rt::EZeroDivide);  // kind 0
    EXPECT_EQ(flat.Data[0], 2) << "the first value stays";
    flat.SetFieldType(1);
    EXPECT_THROW(flat.Normalize(), rt::EZeroDivide);  // kind 4
    flat.SetNormType(2);
    // Kind 2 divides by Disp, which this field never computed.
    EXPECT_THROW(flat.Normalize(), rt::EZeroDivide);  // Disp 0

    TNeuroField sigmoid;
    sigmoid.SetNormType(1);
    sigmoid.Alpha = 0.01;
    for (double y : {0.0, 1.0, 1.5, -0.2}) {
        // Only values strictly between 0 and 1 can be sigmoid outputs; both ends and values
        // outside them raise a math error.
        EXPECT_THROW(sigmoid.DenormalizeValue(y), rt::EMathError) << y;
    }
    sigmoid.Alpha = 1;
    // With Alpha 1 the exponent becomes e^1000, beyond the double range.
    EXPECT_THROW(sigmoid.NormalizeValue(-1000), rt::EOverflow);

    TNeuroField spread;
    spread.Data = {1e308, -1e308, 1e308};
    spread.CalcMid();
    // The mean is about 3.3e307, and deviations of order 1e308 have squares far past the largest
    // double.
    EXPECT_THROW(spread.CalcDisp(), rt::EOverflow) << "squares beyond the double range";
    TNeuroField wide;
    wide.SetFieldType(1);  // kind 4
    wide.Min = -1e308;
    wide.Max = 1e308;
    // Max minus Min is 2e308, which is beyond the double range, so scaling back overflows.
    EXPECT_THROW(wide.DenormalizeValue(0.75), rt::EOverflow);
}

}  // namespace
