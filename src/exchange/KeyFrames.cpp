/*
 * Turns one key record into its two key-table write frames: one holds the key type and its
 * settings, the other its card code. The record is checked first, and a key with any problem gets
 * one message naming them all and no frames. KeyToPakets appends whatever encode returns and hands
 * back its problem text, which is empty when the frames were built.
 */
#include "exchange/KeyFrames.h"

#include "catalogue/Action.h"
#include "editor/CardCode.h"
#include "editor/KeyPage.h"
#include "exchange/ConfigFrames.h"
#include "exchange/KeyNumber.h"

namespace KeyFrames {

namespace {

constexpr uint8_t KeyFrame = 0x00;
constexpr uint8_t CodeFrame = 0x01;

QStringList problems(const CKey &key)
{
    QStringList found;
    if (!KeyNumber::ofKey(key))
        found << QStringLiteral("после «№» в имени нет номера от 0 до 65535");
    if (!CardCode::IsCode(key.key_code))
        found << QStringLiteral("код «%1» — не 12 шестнадцатеричных цифр").arg(key.key_code);
    if (key.key_type < 0 || key.key_type > 0xFF)
        found << QStringLiteral("тип ключа %1 не умещается в байт").arg(key.key_type);
    if (key.hos_count > KeyPage::MaxLoops)
        found
            << QStringLiteral("шлейфов %1, а в кадре их место только для %2").arg(key.hos_count).arg(KeyPage::MaxLoops);
    return found;
}

} // namespace

Encoded encode(const CKey &key, uint8_t busAddress)
{
    if (const QStringList found = problems(key); !found.isEmpty())
        return {
            {},
            QStringLiteral("Ключ «%1» нельзя записать в прибор: %2.").arg(key.name, found.join(QStringLiteral("; ")))};
    const int32_t number = *KeyNumber::ofKey(key);
    // Both frames share this head, and index 1 is set to the frame number below. The key number
    // goes low byte first, so 300 (0x012C) is sent as 2C 01.
    const QList<int> head{ConfigFrames::WriteMark, 0, busAddress, ConfigFrames::KeyTableKind, number & 0xFF,
                          number >> 8 & 0xFF};
    QList<int> first = head;
    first[1] = KeyFrame;
    first << key.key_type;
    if (key.hos_count > 0) {
        const uint32_t arm = KeyPage::LoopMask(key, KeyPage::LoopColumn::Arm);
        const uint32_t disarm = KeyPage::LoopMask(key, KeyPage::LoopColumn::Disarm);
        // The low 16 bits of each mask go low byte first, so a mask of 0x0105 is sent as 05 01.
        // The final 0 pads the frame to twelve values, as in the other branch.
        first << int(arm & 0xFF) << int(arm >> 8 & 0xFF) << int(disarm & 0xFF) << int(disarm >> 8 & 0xFF) << 0;
    } else {
        first << key.KeyVz_Sn << key.KeyLocLevel << 0 << 0 << 0;
    }
    QList<int> second = head;
    second[1] = CodeFrame;
    // The code's digit pairs go from last to first: A1B2C3D4E5F6 is sent as F6 E5 D4 C3 B2 A1.
    for (int pair = 5; pair >= 0; --pair)
        second << key.key_code.mid(2 * pair, 2).toInt(nullptr, 16);
    return {{ConfigFrames::writeFrameText(first), ConfigFrames::writeFrameText(second)}, {}};
}

} // namespace KeyFrames

QString CAction::KeyToPakets(const TreeNode *keyNode, uint8_t busAddress, QStringList &frames) const
{
    const CKey *key = keyNode ? keyNode->record<CKey>() : nullptr;
    if (!key)
        return QStringLiteral("Ключ «%1» нельзя записать в прибор: у него нет записи.")
            .arg(keyNode ? keyNode->text : QString());
    const KeyFrames::Encoded encoded = KeyFrames::encode(*key, busAddress);
    frames << encoded.frames;
    return encoded.problem;
}
