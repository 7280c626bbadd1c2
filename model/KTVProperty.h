#pragma once

// The typed properties of the project, the main database, the objects, the charts and the
// fields are listed once, in X-macro lists beside their classes: every entry is a getter
// `Name()` and a setter `SetName(value)`. The model builds its property tables (name, type,
// default) from the same lists, so the project file, settings by name and copying of settings
// stay generic.

#include <QString>

// Setters take texts by reference and everything else by value.
template<typename T>
struct KTVInParam
{
    using type = T;
};

template<>
struct KTVInParam<QString>
{
    using type = const QString &;
};

template<typename T>
using KTVIn = typename KTVInParam<T>::type;

#define KTV_DECLARE_PROPERTY(Type, Name)                                                           \
    virtual Type Name() const = 0;                                                                 \
    virtual void Set##Name(KTVIn<Type> value) = 0;
