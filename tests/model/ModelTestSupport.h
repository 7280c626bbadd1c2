/*
 * Shared helpers for the model tests: they derive a property value unlike the default, move whole
 * files between disk and memory, and create a root typed as its implementation class so that tests
 * reach more than the public interface.
 */
#pragma once

#include "model/Project.h"
#include "model/PropertyTable.h"
#include "model/Root.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace ModelTest {

// A value that differs from the property's default, distinct per index.
inline QVariant nonDefaultValue(const Model::PropertyDef &def, int index)
{
    switch (def.type) {
    case Model::PropertyType::Bool:
        return !def.defaultValue.toBool();
    case Model::PropertyType::Int:
        return index + 7;
    case Model::PropertyType::Int64:
        // Ten billion does not fit in 32 bits, so a value cut to int on the way comes back
        // different.
        return qint64(10000000000LL) + index;
    case Model::PropertyType::Text:
        break;
    }
    return QStringLiteral("v%1 \"quoted\" & <b>\nline").arg(index);
}

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty array as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

inline std::shared_ptr<Model::Root> newRoot()
{
    return std::static_pointer_cast<Model::Root>(CoKTV::Create());
}

} // namespace ModelTest
