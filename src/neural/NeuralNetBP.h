#pragma once

#include "neural/NeuralBaseComp.h"
#include "neural/Processor.h"
#include "runtime/StringList.h"

namespace neural {

class TNeuralNetBP;
using TNotifyEvent = std::function<void(TNeuralNetBP& sender)>;

// Fully connected feed-forward network of sigmoid neurons, taught by on-line back-propagation
// with momentum.
class TNeuralNetBP : public TNeuralNet {
public:
    explicit TNeuralNetBP(rt::TComponent* owner);
    ~TNeuralNetBP() override;

    // --- properties (a setter applies its rule, it never fails) ---
    double Alpha() const { return Alpha_; }
    void SetAlpha(double value);
    bool AutoInit = true;
    bool ContinueTeach = false;
    bool Epoch = true;
    int EpochCount() const { return EpochCount_; }
    void SetEpochCount(int value);
    double Momentum() const { return Momentum_; }
    void SetMomentum(double value);
    double TeachRate() const { return TeachRate_; }
    void SetTeachRate(double value);
    rt::TStringList& NeuronsInLayer() { return NeuronsInLayer_; }

    TNotifyEvent OnAfterInit;
    TNotifyEvent OnAfterNeuronCreated;
    TNotifyEvent OnAfterTeach;
    TNotifyEvent OnBeforeInit;
    TNotifyEvent OnBeforeTeach;
    TNotifyEvent OnEpochPassed;
    // Whether OnEpochPassed may read or change the neurons while teaching runs. When it does
    // neither (a progress display), teaching keeps its working copy between epochs.
    bool EpochHandlerSeesNeurons = true;
    // The draws of the initial weights, the shakes and the pattern orders. Its seed source is the
    // clock unless the caller fixes one.
    rt::Random::TSource Random;
    // The passes teaching runs; the numbers are the same on each.
    TProcessor Processor = BestProcessor();

    // --- state ---
    TVectorFloat Desired;
    int CurrentEpoch = 0;
    double IdentError = 0;
    double CurrentMaxTeachError = 0;
    double CurrentMidTeachError = 0;
    double CurrentMaxTestError = 0;
    double CurrentMidTestError = 0;
    int TeachIdentified = 0;
    int TestIdentified = 0;
    TVectorInt PatternOrder;
    bool StopTeach = false;
    bool TeachStopped = false;
    int TestCount() const { return TestCount_; }
    const TMatrixFloat& TestInputs() const { return TestInputs_; }
    const TMatrixFloat& TestOutputs() const { return TestOutputs_; }

    // --- virtual operations ---
    int LayersCount() const override { return TNeuralNet::LayersCount(); }
    void SetPatternCount(int value) override;
    void AddLayer(int neuronCount) override;
    void DeleteLayer(int index) override;

    virtual double GetOutput(int index);
    // An exponent that overflows raises rt::EOverflow, a NaN rt::EInvalidOp.
    virtual double Transfer(double x) const;
    virtual double Derivative(double y) const;
    // Whether Transfer and Derivative are this class's logistic pair, which teaching then
    // computes for several neurons at once. A subclass that overrides either one is taught through
    // its own; one that keeps both may say so here.
    virtual bool KeepsLogisticTransfer() const;
    virtual double PatternError() const;
    // Both raise rt::EInvalidCast on a network of plain neurons (CreateLayers).
    virtual void AdjustWeights();
    virtual void ComputeDeltas();
    // Raises the range error on a network without layers and an error when there are no test
    // patterns.
    virtual void Test();
    virtual void DoOnAfterInit();
    virtual void DoOnAfterNeuronCreated(int layerIndex, int neuronIndex);
    virtual void DoOnAfterTeach();
    virtual void DoOnBeforeInit();
    virtual void DoOnBeforeTeach();
    virtual void DoOnEpochPassed();
    virtual void InitWeights();
    virtual void SetInputsFromPattern(int row);
    virtual void SetDesiredFromPattern(int row);
    // Layers of plain neurons (CreateLayers) give each neuron's bare weighted sum.
    virtual void Propagate();
    virtual void ResetDefaults();
    virtual void Shake();
    virtual void Compute(const TVectorFloat& input);
    virtual void ResetLayers();
    // Refuses before the first epoch: no patterns, plain neurons, patterns not as wide as the
    // first and last layer.
    virtual void Teach();

    // --- non-virtual ---
    void Init();
    void NeuronsInLayerChange();
    TLayerBP& LayerBP(int index) const;
    void SetTestCount(int count);
    double GetDesired(int index) const;
    void SetDesired(int index, double value);
    double GetTestInput(int row, int col) const;
    void SetTestInput(int row, int col, double value);
    double GetTestOutput(int row, int col) const;
    void SetTestOutput(int row, int col, double value);

protected:
    // For derived networks that start from their own defaults instead of this class's.
    struct NoDefaults {};
    TNeuralNetBP(rt::TComponent* owner, NoDefaults);

    double Alpha_ = 0;
    int EpochCount_ = 0;
    double Momentum_ = 0;
    double TeachRate_ = 0;
    int TestCount_ = 0;
    TMatrixFloat TestInputs_;
    TMatrixFloat TestOutputs_;

private:
    void Construct();
    void ShufflePatterns();
    // Teach's preparation: the before-teach event, the checks, new weights unless it continues,
    // and a reseed.
    void BeginTeach();
    // Whether the end of an epoch reads the neurons (the test patterns, an epoch handler that
    // sees them), so the copy must be handed back first.
    bool EpochLooksAtNeurons() const;
    void PropagateByNeuron();
    // True when the teaching passes can run on every layer; otherwise false, or the error when
    // `raise` is set.
    bool CheckBackPropagationLayers(bool raise) const;
    // Cold: off the teaching path, so that the passes keep their short prologues.
    [[gnu::cold]] void CheckPatternRow(const TMatrixFloat& rows, int row, bool inputs) const;
    const TLayer& CheckedLayer(int index) const;
    void CheckDesiredWidth() const;
    void CheckTestPatterns() const;
    void CheckTeachable() const;
    rt::TStringList NeuronsInLayer_;
    TVectorFloat layerInputs_;  // reused by Propagate so that teaching allocates nothing
    // While a teaching's epoch runs its own passes on a shape Teach checked, they skip their
    // checks.
    bool ShapeTrusted() const { return shapeTrusted_; }
    bool shapeTrusted_ = false;
    friend class TEpochLoop;
    friend class TLaneTeacher;
    friend class TPackTeacher;
};

}  // namespace neural
