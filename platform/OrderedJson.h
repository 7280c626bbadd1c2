#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// A JSON value that keeps the order of an object's members as the text gave them (QJsonObject
// sorts its keys). Numbers keep their text, so a reader sees "0" and "0.0" apart. parse() takes
// UTF-8 JSON text; toJson() writes compact UTF-8 JSON text.
class TOrderedJson
{
public:
    enum class TType { Null, Bool, Number, String, Array, Object };
    using TMember = QPair<QString, TOrderedJson>;

    TOrderedJson() = default;
    static TOrderedJson fromBool(bool value);
    static TOrderedJson fromNumberText(const QString &text); // text must be a JSON number
    static TOrderedJson fromString(const QString &text);
    static TOrderedJson array();
    static TOrderedJson object();

    // Nothing on text that is not one JSON value (with only white space around it).
    static std::optional<TOrderedJson> parse(const QByteArray &utf8, QString *error = nullptr);
    QByteArray toJson() const;

    TType type() const { return m_type; }
    bool isObject() const { return m_type == TType::Object; }
    bool boolValue() const { return m_bool; }
    // The string's text (unescaped), or a number's text as written.
    QString text() const { return m_text; }
    const QList<TOrderedJson> &items() const { return m_items; }
    const QList<TMember> &members() const { return m_members; }
    // The first member of that name, or null.
    const TOrderedJson *member(const QString &key) const;

    void append(const TOrderedJson &item);                      // arrays
    void insert(const QString &key, const TOrderedJson &value); // objects: appended in order

private:
    TType m_type = TType::Null;
    bool m_bool = false;
    QString m_text;
    QList<TOrderedJson> m_items;
    QList<TMember> m_members;
};
