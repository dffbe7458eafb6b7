#pragma once
// The ten kinds of named typed value that FE-model records carry: attributes an analysis
// code's deck holds and the model does not model, kept so the translators can write them back,
// and markers the system's own steps leave for later ones. Each kind adds one payload, copied
// by value; the type code is fixed by the kind's constructor.
#include <memory>
#include <utility>

#include "ktools/fem/fem_model.hpp"

namespace KTools {

class FemModel::ValueInt : public FemModel::Value {
public:
    explicit ValueInt(int payload = 0) noexcept : Value(kValueInt), value(payload) {}
    std::unique_ptr<Value> Clone() const override { return std::make_unique<ValueInt>(*this); }
    int value;
};

class FemModel::ValueFloat : public FemModel::Value {
public:
    explicit ValueFloat(double payload = 0.0) noexcept : Value(kValueFloat), value(payload) {}
    std::unique_ptr<Value> Clone() const override { return std::make_unique<ValueFloat>(*this); }
    double value;
};

class FemModel::ValueString : public FemModel::Value {
public:
    explicit ValueString(String payload = String()) : Value(kValueString), value(std::move(payload)) {}
    std::unique_ptr<Value> Clone() const override { return std::make_unique<ValueString>(*this); }
    String value;
};

class FemModel::ValueIntList : public FemModel::Value {
public:
    explicit ValueIntList(List<int> payload = {}) : Value(kValueIntList), value(std::move(payload)) {}
    std::unique_ptr<Value> Clone() const override { return std::make_unique<ValueIntList>(*this); }
    List<int> value;
};

class FemModel::ValueFloatList : public FemModel::Value {
public:
    explicit ValueFloatList(List<double> payload = {})
        : Value(kValueFloatList), value(std::move(payload))
    {
    }
    std::unique_ptr<Value> Clone() const override { return std::make_unique<ValueFloatList>(*this); }
    List<double> value;
};

class FemModel::ValueIFPairList : public FemModel::Value {
public:
    explicit ValueIFPairList(List<IFPair> payload = {})
        : Value(kValueIFPairList), value(std::move(payload))
    {
    }
    std::unique_ptr<Value> Clone() const override { return std::make_unique<ValueIFPairList>(*this); }
    List<IFPair> value;
};

class FemModel::ValueStringList : public FemModel::Value {
public:
    explicit ValueStringList(List<String> payload = {})
        : Value(kValueStringList), value(std::move(payload))
    {
    }
    std::unique_ptr<Value> Clone() const override { return std::make_unique<ValueStringList>(*this); }
    List<String> value;
};

class FemModel::ValueVec3D : public FemModel::Value {
public:
    explicit ValueVec3D(const Vec3D& payload = Vec3D()) noexcept : Value(kValueVec3D), value(payload) {}
    std::unique_ptr<Value> Clone() const override { return std::make_unique<ValueVec3D>(*this); }
    Vec3D value;
};

class FemModel::ValueVec3DList : public FemModel::Value {
public:
    explicit ValueVec3DList(List<Vec3D> payload = {})
        : Value(kValueVec3DList), value(std::move(payload))
    {
    }
    std::unique_ptr<Value> Clone() const override { return std::make_unique<ValueVec3DList>(*this); }
    List<Vec3D> value;
};

class FemModel::ValueIntMap : public FemModel::Value {
public:
    explicit ValueIntMap(Dict<int, int> payload = {}) : Value(kValueIntMap), value(std::move(payload)) {}
    std::unique_ptr<Value> Clone() const override { return std::make_unique<ValueIntMap>(*this); }
    Dict<int, int> value;
};

}  // namespace KTools
