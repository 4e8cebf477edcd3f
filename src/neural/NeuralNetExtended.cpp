/*
 * Holds the columns of a text data file as TNeuroField objects, normalises them and turns them
 * into the base network's teaching and test patterns. LoadSourceData or LoadSourceText fills the
 * fields. LoadPatternsFromFields, or TeachFromFields, which then calls Teach, normalises the
 * fields, checks their counts against the first and last layers, and copies rows into the pattern
 * matrices. While copying it records in InputFieldIndex and OutputFieldIndex which field feeds
 * each neuron. ComputeFromRaw and GetOutput use those indexes to normalise raw inputs and
 * denormalise outputs through the same fields, and the two teaching handlers add this class's stop
 * conditions.
 */
#include "neural/NeuralNetExtended.h"

#include "runtime/Convert.h"
#include "runtime/FloatMath.h"
#include "runtime/TextFile.h"

#include <typeinfo>

namespace neural {

TNeuralNetExtended::TNeuralNetExtended(rt::TComponent* owner) : TNeuralNetBP(owner, NoDefaults{})
{
    // Starts with Alpha, TeachRate, Momentum and EpochCount 0: the owner sets them.
    ResetDefaults();
}

TNeuralNetExtended::~TNeuralNetExtended()
{
    DataSource_.reset();
    Fields_.clear();
}

// Compares the dynamic type of the whole object, so any class derived from this one answers false
// unless it overrides the method again; TPackTeacher admits a network into a pack only when this
// is true.
bool TNeuralNetExtended::KeepsLogisticTransfer() const { return typeid(*this) == typeid(TNeuralNetExtended); }

void TNeuralNetExtended::ResetDefaults()
{
    Epoch = false;
    IdentError = 0.05;
    MaxTeachError = MaxTestError = MidTestError = MidTeachError = false;
    MaxTeachErrorValue = MaxTestErrorValue = MidTestErrorValue = MidTeachErrorValue = 0.05;
    DescriptionLoaded = false;
    TeachIdent = false;
    TeachIdentCount_ = 100;
    TestAsValid = false;
    TestIdent = false;
    TestIdentCount = 100;
    UseForTeach_ = 100;
}

void TNeuralNetExtended::SetFileName(const std::string& value)
{
    // An empty name only clears the stored name; any other name is refused before anything
    // changes.
    if (!value.empty()) {
        throw rt::Exception(rt::FormatMessage(msg::DescriptionNotSupported, value));
    }
    FileName_.clear();
}

TNeuroField& TNeuralNetExtended::Fields(int index) const
{
    if (index < 0 || index >= FieldsCount()) {
        throw rt::ERangeError::ForListIndex(index);
    }
    return *Fields_[static_cast<std::size_t>(index)];
}

int TNeuralNetExtended::InputFieldsCount() const
{
    int count = 0;
    for (const auto& field : Fields_) {
        // Field type 0 marks an input column and 1 an output column (OutputFieldsCount); type 2 is
        // counted by neither.
        count += field->FieldType() == 0 ? 1 : 0;
    }
    return count;
}

int TNeuralNetExtended::OutputFieldsCount() const
{
    int count = 0;
    for (const auto& field : Fields_) {
        count += field->FieldType() == 1 ? 1 : 0;
    }
    return count;
}

void TNeuralNetExtended::SetFieldsCount(int count)
{
    // Replaces every field with a new empty one, so data and names read earlier are lost; a count
    // of 0 or less leaves no fields.
    Fields_.clear();
    for (int i = 0; i < count; ++i) {
        Fields_.push_back(std::make_unique<TNeuroField>());
    }
}

void TNeuralNetExtended::LoadSourceData() { LoadSourceText(rt::ReadFileText(SourceFileName)); }

void TNeuralNetExtended::LoadSourceText(const std::string& text)
{
    const std::vector<std::string> lines = rt::SplitLines(text);
    // A header alone has no minimum, no maximum and nothing to teach.
    if (lines.size() < 2) {
        throw rt::Exception(rt::FormatMessage(msg::NoDataRows, SourceFileName));
    }
    const int n = TNeuroDataSource::FieldsInLine(lines[0]);
    // With a description already loaded, the existing fields are kept and only their names are
    // read from the header; otherwise one field is made per header column.
    if (!DescriptionLoaded) {
        SetFieldsCount(n);
    }
    TNeuroDataSource::ReadFieldNames(lines[0], Fields_);
    const int rows = static_cast<int>(lines.size()) - 1;
    // Split by RoundHalfEven: 10 rows at 80 percent give 8 teaching patterns and 2 test ones, and
    // 5 rows at 50 percent give 2.5, rounded to 2, leaving 3 for testing.
    if (UseForTeach_ == 100) {
        SetPatternCount(rows);
    } else {
        SetPatternCount(static_cast<int>(rt::RoundHalfEven(rows * UseForTeach_ / 100.0)));
        SetTestCount(rows - PatternCount());
    }
    for (auto& field : Fields_) {
        field->SetValuesCount(rows);
    }
    TVectorFloat values(Fields_.size(), 0.0);
    for (int j = 0; j < rows; ++j) {
        TNeuroDataSource::ReadValues(lines[static_cast<std::size_t>(j) + 1], values);
        for (std::size_t k = 0; k < Fields_.size(); ++k) {
            Fields_[k]->Data[static_cast<std::size_t>(j)] = values[k];
        }
    }
}

void TNeuralNetExtended::NormalizeFields()
{
    for (auto& field : Fields_) {
        field->CalcMinMax();
        field->Normalize();
    }
}

void TNeuralNetExtended::CheckLayersMatchFields() const
{
    if (InputNeuronsCount() != InputFieldsCount()) {
        throw ENeuronNotEqualFieldError(msg::InputFieldsCount);
    }
    if (OutputNeuronsCount() != OutputFieldsCount()) {
        throw ENeuronNotEqualFieldError(msg::OutputFieldsCount);
    }
}

void TNeuralNetExtended::TeachFromFields()
{
    LoadPatternsFromFields();
    Teach();
}

void TNeuralNetExtended::LoadPatternsFromFields()
{
    // The first field's value count sets the number of rows, so having no fields or an empty first
    // field means there are no patterns.
    const int rows = FieldsCount() > 0 ? Fields_[0]->ValuesCount() : 0;
    if (rows == 0) {
        throw rt::Exception(msg::NoPatterns);
    }
    if (UseForTeach_ == 100) {
        SetPatternCount(rows);
        SetTestCount(0);
    } else {
        // Here the share is taken of one row fewer: 10 rows at 80 percent give round(7.2) = 7
        // teaching patterns and 3 test ones.
        SetPatternCount(static_cast<int>(rt::RoundHalfEven((rows - 1) * UseForTeach_ / 100.0)));
        SetTestCount(rows - PatternCount());
    }
    if (!TeachStopped) {
        NormalizeFields();
    }
    CheckLayersMatchFields();
    // Every column that takes part must reach the last row; fields are open to their owner.
    for (const auto& field : Fields_) {
        // Type 2 fields take no part in the patterns, so their length is not checked.
        if (field->FieldType() != 2 && field->ValuesCount() < rows) {
            throw rt::ERangeError::ForListIndex(field->ValuesCount());
        }
    }
    OutputFieldIndex.assign(static_cast<std::size_t>(OutputFieldsCount()), 0);
    InputFieldIndex.assign(static_cast<std::size_t>(InputFieldsCount()), 0);

    // Copies each field of the given type into column k of teaching rows 0..PatternCount-1 and of
    // the test rows after them, recording the field's position in index[k]. With field types 0, 1,
    // 0, the inputs come from fields 0 and 2 and the output from field 1.
    const auto fill = [&](int type, TMatrixFloat& teach, TMatrixFloat& test, TVectorInt& index) {
        std::size_t k = 0;
        for (std::size_t i = 0; i < Fields_.size(); ++i) {
            const TNeuroField& field = *Fields_[i];
            if (field.FieldType() != type) {
                continue;
            }
            for (int r = 0; r < PatternCount(); ++r) {
                teach[static_cast<std::size_t>(r)][k] = field.Data[static_cast<std::size_t>(r)];
            }
            for (int r = PatternCount(); r < rows; ++r) {
                test[static_cast<std::size_t>(r - PatternCount())][k] = field.Data[static_cast<std::size_t>(r)];
            }
            index[k] = static_cast<std::int32_t>(i);
            ++k;
        }
    };
    fill(0, InputPatterns_, TestInputs_, InputFieldIndex);
    fill(1, OutputPatterns_, TestOutputs_, OutputFieldIndex);
}

void TNeuralNetExtended::ComputeFromRaw(const TVectorFloat& input)
{
    // Needs one raw value per input neuron and an index entry for each; value i is normalised by
    // the field that InputFieldIndex[i] names and becomes the output of neuron i of the first
    // layer.
    if (static_cast<int>(input.size()) != InputNeuronsCount()) {
        throw EInOutDimensionError(msg::InputNeuronsCount);
    }
    if (InputFieldIndex.size() < input.size()) {
        throw rt::ERangeError::ForListIndex(static_cast<long long>(InputFieldIndex.size()));
    }
    TVectorFloat normalised(input.size());
    for (std::size_t i = 0; i < input.size(); ++i) {
        normalised[i] = Fields(InputFieldIndex[i]).NormalizeValue(input[i]);
    }
    TLayer& first = Layers(0);
    for (std::size_t i = 0; i < normalised.size(); ++i) {
        first.Neuron(static_cast<int>(i)).Output = normalised[i];
    }
    Propagate();
}

double TNeuralNetExtended::GetOutput(int index)
{
    const double y = TNeuralNetBP::GetOutput(index);
    if (index >= static_cast<int>(OutputFieldIndex.size())) {
        throw rt::ERangeError::ForListIndex(index);
    }
    return Fields(OutputFieldIndex[static_cast<std::size_t>(index)]).DenormalizeValue(y);
}

void TNeuralNetExtended::DoOnBeforeTeach()
{
    CheckLayersMatchFields();
    // At least one of the error limits or Epoch must be on; TeachIdent and TestIdent alone do not
    // satisfy this check.
    if (!MaxTeachError && !MaxTestError && !MidTeachError && !MidTestError && !Epoch) {
        throw EBPStopCondition(msg::NoStopCondition);
    }
    TNeuralNetBP::DoOnBeforeTeach();
}

void TNeuralNetExtended::DoOnEpochPassed()
{
    if (MaxTeachError && CurrentMaxTeachError < MaxTeachErrorValue) {
        StopTeach = true;
    }
    if (MidTeachError && CurrentMidTeachError < MidTeachErrorValue) {
        StopTeach = true;
    }
    if (MaxTestError && CurrentMaxTestError < MaxTestErrorValue) {
        StopTeach = true;
    }
    if (MidTestError && CurrentMidTestError < MidTestErrorValue) {
        StopTeach = true;
    }
    // Identified patterns as a rounded percentage: 37 of 40 is 92.5, rounded half to even to 92,
    // which stops teaching when TeachIdentCount is 92 or less.
    if (TeachIdent && rt::RoundHalfEven(rt::CheckedDiv(TeachIdentified * 100.0, PatternCount())) >= TeachIdentCount_) {
        StopTeach = true;
    }
    if (TestIdent && rt::RoundHalfEven(rt::CheckedDiv(TestIdentified * 100.0, TestCount())) >= TestIdentCount) {
        StopTeach = true;
    }
    TNeuralNetBP::DoOnEpochPassed();
}

}  // namespace neural
