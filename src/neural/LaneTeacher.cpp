#include "neural/LaneTeacher.h"

#include "neural/LanePass.h"

namespace neural {

namespace lanes {

double TeachEpochByNeuron(const TFlatLayout& layout, TFlatValues& values, TNeuralNetBP& net, const TVectorInt& order)
{
    return TeachEpochFlat<rt::Lanes2, false>(layout, values, net, order);
}

double TeachEpochLogistic(const TFlatLayout& layout, TFlatValues& values, TNeuralNetBP& net, const TVectorInt& order)
{
    return TeachEpochFlat<rt::Lanes2, true>(layout, values, net, order);
}

}  // namespace lanes

// --- the teacher -----------------------------------------------------------------------------

TLaneTeacher::TLaneTeacher(TNeuralNetBP& net, TProcessor processor)
    : net_(net), pass_(!net.KeepsLogisticTransfer() ? TPass::ByNeuron
                       : RunsAvx2(processor)        ? TPass::LogisticAvx2
                                                    : TPass::Logistic)
{
    net_.teacher_ = this;
}

TLaneTeacher::~TLaneTeacher()
{
    if (newer_) {
        StoreIfSameShape();
    }
    net_.teacher_ = nullptr;
}

void TLaneTeacher::StoreIfSameShape()
{
    if (net_.ShapeVersion_ == loadedShape_) {
        flat_.Store(layout_, net_.Layers_, 0);
    }
}

double TLaneTeacher::TeachEpoch(const TVectorInt& order)
{
    if (!loaded_) {
        layout_ = TFlatLayout(LayerSizes(net_.Layers_), rt::kLanePadding, 1);
        flat_.Reset(layout_);
        flat_.Load(layout_, net_.Layers_, 0);
        loadedShape_ = net_.ShapeVersion_;
        loaded_ = true;
    }
    newer_ = true;
    switch (pass_) {
    case TPass::ByNeuron:
        return lanes::TeachEpochByNeuron(layout_, flat_, net_, order);
    case TPass::LogisticAvx2:
        return lanes::TeachEpochLogisticAvx2(layout_, flat_, net_, order);
    case TPass::Logistic:
        break;
    }
    return lanes::TeachEpochLogistic(layout_, flat_, net_, order);
}

void TLaneTeacher::HandBack()
{
    if (newer_) {
        StoreIfSameShape();
        newer_ = false;
    }
    loaded_ = false;
}

}  // namespace neural
