#pragma once

#include <QString>

#include <optional>

class QLabel;

namespace kvt::shell {

// A label whose text is typed out a letter a tick. Each tick adds one to the counter, shows
// that many leading characters (all of them once the counter reaches the length, none at 0
// or below), then applies the reset rule: when the counter equals `resetAt` it becomes
// `resetTo`. Without a rule the text, once whole, stays whole.
class TypedLabel final
{
public:
    struct Reset
    {
        qint16 at;
        qint16 to;
    };

    TypedLabel(QLabel& label, QString text, std::optional<Reset> reset = std::nullopt);

    void tick();
    qint16 counter() const { return m_counter; }

private:
    QLabel& m_label;
    QString m_text;
    std::optional<Reset> m_reset;
    qint16 m_counter = 0;
};

} // namespace kvt::shell
