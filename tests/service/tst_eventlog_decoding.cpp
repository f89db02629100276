// What the event-log readers make of the panels' replies: names, sources, numbers, times and
// dates, the frames they send and which frames they take as replies.

#include "EventLogFrames.h"
#include "service/ArchiveASPT.h"
#include "service/ArchiveASPT_A.h"

#include <QTest>

// Checks each reader's static decoders directly on frames built by paket, with no line or form;
// each *_data table pairs raw hex fields with the exact text the grid or the request builder must
// give.
class tst_EventLogDecoding : public QObject {
    Q_OBJECT

private slots:
    // АСПТ event codes 0 to 40 each have a name; any other code prints as a decimal number.
    void asptEventNames_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("0") << 0 << "logger_event_DUMMY";
        QTest::newRow("5") << 5 << "logger_event_sl_BREAKAGE";
        QTest::newRow("16") << 16 << "logger_event_sl_SDU_ALARM";
        QTest::newRow("17") << 17 << "logger_event_pw_MAIN_OK";
        QTest::newRow("24") << 24 << "logger_event_key_CASE_OPENED_PRESSED";
        QTest::newRow("30") << 30 << "logger_event_tnf_FUSES_OK";
        QTest::newRow("31") << 31 << "logger_event_core_EVACUATION";
        QTest::newRow("40") << 40 << "logger_event_core_MANUAL_MODE";
        // Outside the named range the code is read as a signed 16-bit value, so 0x8000 gives
        // -32768 and 0xFFFF gives -1, while 0x7FFF stays 32767.
        QTest::newRow("41 unknown") << 41 << "41";
        QTest::newRow("7FFF") << 0x7FFF << "32767";
        QTest::newRow("8000 signed") << 0x8000 << "-32768";
        QTest::newRow("FFFF signed") << 0xFFFF << "-1";
    }
    void asptEventNames()
    {
        QFETCH(int, code);
        QFETCH(QString, name);
        QCOMPARE(TArchiveASPTForm::EventName(uint16_t(code)), name);
    }

    // The source text depends on the code's group: loop, display-board and start-circuit codes
    // number the source index from 1, power codes name the power monitor, and start, shutdown,
    // case and core codes name the system core.
    void asptEventSources_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("text");
        QTest::newRow("dummy") << 0 << 4 << "logger_event_DUMMY";
        QTest::newRow("start") << 1 << 4 << "ядро системы";
        QTest::newRow("shutdown") << 2 << 4 << "ядро системы";
        QTest::newRow("loop first") << 3 << 0 << "ШС №1";
        // Loop code 5 with index 2 shows as ШС №3, index plus one.
        QTest::newRow("loop breakage, index 2") << 5 << 2 << "ШС №3";
        QTest::newRow("loop last") << 16 << 7 << "ШС №8";
        // Index 0xFFFF gives 65536, so the plus one is not wrapped to 16 bits.
        QTest::newRow("loop, index FFFF") << 4 << 0xFFFF << "ШС №65536";
        QTest::newRow("power first") << 17 << 9 << "монитор питания";
        QTest::newRow("power last") << 23 << 9 << "монитор питания";
        QTest::newRow("case") << 24 << 9 << "ядро системы";
        QTest::newRow("case released") << 25 << 9 << "ядро системы";
        QTest::newRow("display board") << 26 << 1 << "табло №2";
        QTest::newRow("display board ok") << 27 << 0 << "табло №1";
        QTest::newRow("start circuit") << 28 << 3 << "пуск. цепь №4";
        QTest::newRow("start circuit ok") << 30 << 0 << "пуск. цепь №1";
        QTest::newRow("core first") << 31 << 5 << "ядро системы";
        QTest::newRow("core last") << 40 << 5 << "ядро системы";
        // A code outside 0 to 40 prints the signed code itself as the source, like EventName, so
        // 0xFFFF gives -1 whatever the source is.
        QTest::newRow("41") << 41 << 2 << "41";
        QTest::newRow("FFFF signed") << 0xFFFF << 2 << "-1";
    }
    void asptEventSources()
    {
        QFETCH(int, code);
        QFETCH(int, source);
        QFETCH(QString, text);
        QCOMPARE(TArchiveASPTForm::EventSource(uint16_t(code), uint16_t(source)), text);
    }

    // Replies as the grid shows them: 1C start number and time, 1B event and source, 1A event
    // number, the size reply's total.
    void asptReplies_data()
    {
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("cells");
        // 1C data: bytes 2–3 are the start number (unsigned, FFFF gives 65535), bytes 4–7 a count
        // of seconds; 0x15180 is 86400 s and prints 24:00:00, since hours do not wrap at a day.
        QTest::newRow("1C, 86400 s") << QByteArray("EEFF041C") << QByteArray("0000000700015180")
                                     << QStringList{"7", "24:00:00"};
        QTest::newRow("1C, 3601 s") << QByteArray("EEFF041C") << QByteArray("0000000700000E11")
                                    << QStringList{"7", "01:00:01"};
        QTest::newRow("1C, 0 s, start FFFF")
            << QByteArray("EEFF041C") << QByteArray("0000FFFF00000000") << QStringList{"65535", "00:00:00"};
        // 0xFFFFFFFF is 4294967295 s: 1193046 h take 4294965600 s, and the other 1695 s are 28 min
        // 15 s.
        QTest::newRow("1C, longest time")
            << QByteArray("EEFF041C") << QByteArray("00000001FFFFFFFF") << QStringList{"1", "1193046:28:15"};
        // 1B data: bytes 2–3 are the event code and bytes 4–5 the source, decoded as by EventName
        // and EventSource.
        QTest::newRow("1B, code 5, source 2")
            << QByteArray("EEFF041B") << QByteArray("000000050002") << QStringList{"logger_event_sl_BREAKAGE", "ШС №3"};
        QTest::newRow("1B, code 41") << QByteArray("EEFF041B") << QByteArray("000000290002") << QStringList{"41", "41"};
        QTest::newRow("1A") << QByteArray("EEFF041A") << QByteArray("000000000123") << QStringList{"291"};
        // 1A bytes 2–5 are a signed 32-bit number, so FFFFFFFE gives -2.
        QTest::newRow("1A, high bit: signed")
            << QByteArray("EEFF041A") << QByteArray("0000FFFFFFFE") << QStringList{"-2"};
        QTest::newRow("1A, largest") << QByteArray("EEFF041A") << QByteArray("00007FFFFFFF")
                                     << QStringList{"2147483647"};
        // The АСПТ size is big-endian plus one: 0x012C is 300, shown as 301; 0000 shows as 1 and
        // FFFF as 65536.
        QTest::newRow("size 01 2C") << QByteArray("EEFF041E") << QByteArray("012C") << QStringList{"301"};
        QTest::newRow("size 00 00") << QByteArray("EEFF041E") << QByteArray("0000") << QStringList{"1"};
        QTest::newRow("size FF FF") << QByteArray("EEFF041E") << QByteArray("FFFF") << QStringList{"65536"};
    }
    void asptReplies()
    {
        QFETCH(QByteArray, id);
        QFETCH(QByteArray, data);
        QFETCH(QStringList, cells);
        const TPaket reply = paket(id.constData(), data.constData());
        // The fourth id byte picks the decoder; size rows use 1E, which the default branch takes.
        switch (reply.Id[3]) {
        case 0x1C:
            QCOMPARE(TArchiveASPTForm::StartCells(reply), cells);
            break;
        case 0x1B:
            QCOMPARE(TArchiveASPTForm::EventCells(reply), cells);
            break;
        case 0x1A:
            QCOMPARE(TArchiveASPTForm::NumberText(reply), cells.value(0));
            break;
        default:
            QCOMPARE(TArchiveASPTForm::TotalText(reply), cells.value(0));
        }
    }

    // The АСПТ-А text depends on the source type: 0 is the board, 1 an input, 2 an output, and any
    // other type gives Не определено whatever the code.
    void asptAEventTexts_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("zone");
        QTest::addColumn<QString>("text");
        QTest::newRow("board 0, zone 0") << 0 << 0x00 << 0 << "Старт прибора";
        // Board code 0 means panel start in zone 0 but automatics off in zone 1, so the zone is
        // part of the lookup.
        QTest::newRow("board 0, zone 1") << 0 << 0x00 << 1 << "Автоматика откл.";
        QTest::newRow("board 01") << 0 << 0x01 << 0 << "Автоматика вкл.";
        QTest::newRow("board 02") << 0 << 0x02 << 0 << "Эвакуация1";
        QTest::newRow("board 04") << 0 << 0x04 << 0 << "Эвакуация3";
        QTest::newRow("board 07") << 0 << 0x07 << 0 << "Неудачный запуск";
        QTest::newRow("board 21") << 0 << 0x21 << 1 << "Автоматика вкл.";
        QTest::newRow("board 22") << 0 << 0x22 << 1 << "Автоматика откл.";
        QTest::newRow("board 41") << 0 << 0x41 << 0 << "Авария питания";
        QTest::newRow("board 45") << 0 << 0x45 << 0 << "Восстановление корпуса";
        QTest::newRow("board 49") << 0 << 0x49 << 0 << "Пуск";
        QTest::newRow("board 4A") << 0 << 0x4A << 0 << "Тушение";
        QTest::newRow("board 4D") << 0 << 0x4D << 0 << "Неисправность адресной линии";
        QTest::newRow("board 4E") << 0 << 0x4E << 0 << "Неудачный запуск";
        QTest::newRow("board 4F") << 0 << 0x4F << 0 << "Аварийный пуск";
        // A board code with no text prints as its decimal value.
        QTest::newRow("board 08: the code") << 0 << 0x08 << 0 << "8";
        QTest::newRow("board FF: the code") << 0 << 0xFF << 0 << "255";
        QTest::newRow("input 00") << 1 << 0x00 << 0 << "Не определено";
        QTest::newRow("input 01") << 1 << 0x01 << 0 << "Пожар";
        QTest::newRow("input 08") << 1 << 0x08 << 0 << "Нарушение технологического ШС";
        QTest::newRow("input 0A") << 1 << 0x0A << 0 << "Невзятие";
        QTest::newRow("input 0F") << 1 << 0x0F << 0 << "Доступ закрыт";
        // For inputs only the low four bits name the state: 0xF2 reads as state 2, Тревога.
        QTest::newRow("input state in low bits") << 1 << 0xF2 << 0 << "Тревога";
        QTest::newRow("input 09") << 1 << 0x09 << 0 << "Неисправность";
        // Fault state 9 takes a detail from the high four bits: 1 gives Отказ, 8 Обрыв, A
        // Неудачный запуск; B and F add none.
        QTest::newRow("input 19") << 1 << 0x19 << 0 << "Неисправность(Отказ)";
        QTest::newRow("input 89") << 1 << 0x89 << 0 << "Неисправность(Обрыв)";
        QTest::newRow("input A9") << 1 << 0xA9 << 0 << "Неисправность(Неудачный запуск)";
        QTest::newRow("input B9") << 1 << 0xB9 << 0 << "Неисправность";
        QTest::newRow("input F9") << 1 << 0xF9 << 0 << "Неисправность";
        // Outputs also use the low four bits: 0x10 reads as state 0, Не определено.
        QTest::newRow("output 10") << 2 << 0x10 << 0 << "Не определено";
        QTest::newRow("output 0D") << 2 << 0x0D << 0 << "Дежурный режим";
        QTest::newRow("output 79") << 2 << 0x79 << 0 << "Неисправность(К.З.)";
        QTest::newRow("type 3") << 3 << 0x01 << 0 << "Не определено";
        QTest::newRow("type FF") << 255 << 0x00 << 0 << "Не определено";
    }
    void asptAEventTexts()
    {
        QFETCH(int, type);
        QFETCH(int, code);
        QFETCH(int, zone);
        QFETCH(QString, text);
        // The last argument is passed as 9 in every row.
        QCOMPARE(TArchiveASPT_AForm::EventText(uint8_t(type), uint8_t(code), uint8_t(zone), 9), text);
    }

    void asptASourceTypes()
    {
        QCOMPARE(TArchiveASPT_AForm::SourceTypeName(0), QStringLiteral("Плата"));
        // The input name has a trailing space, so a cell comparison must keep it.
        QCOMPARE(TArchiveASPT_AForm::SourceTypeName(1), QStringLiteral("Вход "));
        QCOMPARE(TArchiveASPT_AForm::SourceTypeName(2), QStringLiteral("Выход"));
        QCOMPARE(TArchiveASPT_AForm::SourceTypeName(3), QStringLiteral("Не определено"));
    }

    // Reply 1A gives columns 0 .. 5 (record number, event, zone, node, source, room).
    void asptAEventReplies_data()
    {
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("cells");
        // 8 data bytes: bytes 0–1 are the record index, little-endian plus one; byte 4 the code,
        // byte 5 the source type, bytes 6–7 the room, little-endian plus one (0x0004 gives 5);
        // zone and node come from the fourth id byte.
        QTest::newRow("input fault, zone 2 node 3, room 5")
            << QByteArray("EE1A0417") << QByteArray("0000000019010400")
            << QStringList{"1", "Неисправность(Отказ)", "3", "4", "Вход ", "5"};
        // Index 0x0007 gives record 8; a start-of-panel board event leaves zone, node and room
        // empty.
        QTest::newRow("start of the panel") << QByteArray("EE1A0400") << QByteArray("0700000000000400")
                                            << QStringList{"8", "Старт прибора", "", "", "Плата", ""};
        QTest::newRow("code 0 in zone 1: still no place") << QByteArray("EE1A040C") << QByteArray("0100000000000000")
                                                          << QStringList{"2", "Автоматика откл.", "", "", "Плата", ""};
        // Board code 0x22 is the same text as code 0 in zone 1, but here the zone and node cells
        // are filled.
        QTest::newRow("code 22 in zone 1: placed") << QByteArray("EE1A040C") << QByteArray("0100000022000000")
                                                   << QStringList{"2", "Автоматика откл.", "2", "3", "Плата", ""};
        // Bytes 0–1 as 00 01 read little-endian as 0x0100, so the record is 257.
        QTest::newRow("code 21 placed") << QByteArray("EE1A0400") << QByteArray("0001000021000000")
                                        << QStringList{"257", "Автоматика вкл.", "1", "1", "Плата", ""};
        QTest::newRow("board code 8") << QByteArray("EE1A0400") << QByteArray("FFFF000008000000")
                                      << QStringList{"65536", "8", "", "", "Плата", ""};
        // Outputs, like the board, show no room; only inputs do.
        QTest::newRow("output: no room") << QByteArray("EE1A041F") << QByteArray("0000000001020400")
                                         << QStringList{"1", "Пожар", "4", "2", "Выход", ""};
        // Room 0xFFFF plus one wraps to 0 in 16 bits, unlike the record index, where FFFF gives
        // 65536.
        QTest::newRow("input, room FFFF + 1 wraps") << QByteArray("EE1A0401") << QByteArray("000000000101FFFF")
                                                    << QStringList{"1", "Пожар", "1", "2", "Вход ", "0"};
        // With an unknown source type both the event and the type cell read Не определено, and the
        // room stays empty.
        QTest::newRow("type 3") << QByteArray("EE1A0405") << QByteArray("0000000001030400")
                                << QStringList{"1", "Не определено", "1", "6", "Не определено", ""};
    }
    void asptAEventReplies()
    {
        QFETCH(QByteArray, id);
        QFETCH(QByteArray, data);
        QFETCH(QStringList, cells);
        QCOMPARE(TArchiveASPT_AForm::EventCells(paket(id.constData(), data.constData())), cells);
    }

    // Date reply: bytes 2 to 7 are day, month, year, hours, minutes and seconds, each printed in
    // decimal with at least two digits.
    void asptADates_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("05 03 0A 09 07 02") << QByteArray("000005030A090702") << QStringList{"05.03.10", "09:07:02"};
        QTest::newRow("zeros") << QByteArray("0000000000000000") << QStringList{"00.00.00", "00:00:00"};
        // Year 0xFF prints as 255, so a field is never cut to two digits.
        QTest::newRow("three digits") << QByteArray("00001F0CFF173B3B") << QStringList{"31.12.255", "23:59:59"};
    }
    void asptADates()
    {
        QFETCH(QByteArray, data);
        QFETCH(QStringList, cells);
        QCOMPARE(TArchiveASPT_AForm::DateCells(paket("EE1B0400", data.constData())), cells);
    }

    void asptATotals()
    {
        // The АСПТ-А size is little-endian plus one, the reverse byte order of the АСПТ size: 2C
        // 01 is 0x012C, shown as 301.
        QCOMPARE(TArchiveASPT_AForm::TotalText(paket("EE1E0400", "2C01")), QStringLiteral("301"));
        QCOMPARE(TArchiveASPT_AForm::TotalText(paket("EE1E0400", "FFFF")), QStringLiteral("65536"));
    }

    // Requests are 12 hex bytes: EE FF, the bus address, 00 for size or 01 for a record, the
    // record index, then zeros.
    void requests()
    {
        QCOMPARE(TArchiveASPTForm::SizeRequest(0x0A), QStringLiteral("EEFF0A000000000000000000"));
        // The АСПТ request puts index 0x012C high byte first.
        QCOMPARE(TArchiveASPTForm::RecordRequest(0x0A, 0x012C), QStringLiteral("EEFF0A01012C000000000000"));
        QCOMPARE(TArchiveASPT_AForm::SizeRequest(0x7E), QStringLiteral("EEFF7E000000000000000000"));
        // The АСПТ-А request puts the same index low byte first, as 2C 01.
        QCOMPARE(TArchiveASPT_AForm::RecordRequest(0x7E, 0x012C), QStringLiteral("EEFF7E012C01000000000000"));
    }

    // Which frames count as a reply of the panel at bus address 4, and under which key; a reply
    // too short for its fields counts as not arrived.
    void replyKeys_data()
    {
        QTest::addColumn<bool>("aspt");
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("kind"); // -1: no reply
        QTest::addColumn<int>("subject");
        // The size reply has no record, so its key carries the fixed SizeSubject instead of an
        // index.
        const int size = int(EventLogReplies::SizeSubject);
        QTest::newRow("АСПТ size") << true << QByteArray("EEFF041E") << QByteArray("0102") << 0x1E << size;
        QTest::newRow("АСПТ size, another panel") << true << QByteArray("EEFF051E") << QByteArray("0102") << -1 << 0;
        // A one-byte size reply is too short for its two bytes and gets no key.
        QTest::newRow("АСПТ size, one byte") << true << QByteArray("EEFF041E") << QByteArray("01") << -1 << 0;
        // The subject of a record reply is its bytes 0–1, big-endian for АСПТ, so 01 2C is 300,
        // without the plus one used for display.
        QTest::newRow("АСПТ 1C") << true << QByteArray("EEFF041C") << QByteArray("012C000100000001") << 0x1C << 300;
        // A 1C frame is keyed whatever its third id byte is, while the size reply of address 5 is
        // refused.
        QTest::newRow("АСПТ 1C, any b2") << true << QByteArray("EEFF001C") << QByteArray("012C000100000001") << 0x1C
                                         << 300;
        // Each reply needs its full length: 8 bytes for 1C, 6 for 1B and 1A.
        QTest::newRow("АСПТ 1C, 7 bytes") << true << QByteArray("EEFF041C") << QByteArray("012C0001000000") << -1 << 0;
        QTest::newRow("АСПТ 1B, 6 bytes") << true << QByteArray("EEFF041B") << QByteArray("000500050002") << 0x1B << 5;
        QTest::newRow("АСПТ 1B, 5 bytes") << true << QByteArray("EEFF041B") << QByteArray("0005000500") << -1 << 0;
        QTest::newRow("АСПТ 1A, 6 bytes") << true << QByteArray("EEFF041A") << QByteArray("000500000001") << 0x1A << 5;
        // АСПТ replies need FF as the second id byte and one of 1E, 1C, 1B, 1A as the fourth;
        // other frames get no key.
        QTest::newRow("АСПТ other b3") << true << QByteArray("EEFF0419") << QByteArray("0005000000010000") << -1 << 0;
        QTest::newRow("АСПТ other b1") << true << QByteArray("EE00041A") << QByteArray("0005000000010000") << -1 << 0;
        // АСПТ-А replies carry their kind in the second id byte and the bus address in the third.
        QTest::newRow("АСПТ-А size") << false << QByteArray("EE1E0407") << QByteArray("2C01") << 0x1E << size;
        QTest::newRow("АСПТ-А size, another panel") << false << QByteArray("EE1E0507") << QByteArray("2C01") << -1 << 0;
        // The АСПТ-А subject is bytes 0–1 little-endian, so 2C 01 is 300.
        QTest::newRow("АСПТ-А 1A") << false << QByteArray("EE1A0417") << QByteArray("2C01000019010400") << 0x1A << 300;
        QTest::newRow("АСПТ-А 1A, another panel")
            << false << QByteArray("EE1A0317") << QByteArray("2C01000019010400") << -1 << 0;
        // An АСПТ-А 1A reply needs all 8 bytes.
        QTest::newRow("АСПТ-А 1A, 7 bytes")
            << false << QByteArray("EE1A0417") << QByteArray("2C010000190104") << -1 << 0;
        QTest::newRow("АСПТ-А 1B") << false << QByteArray("EE1B0400") << QByteArray("0500050301090702") << 0x1B << 5;
        // 1C is not an АСПТ-А reply kind, so it gets no key.
        QTest::newRow("АСПТ-А other b1") << false << QByteArray("EE1C0400") << QByteArray("0500050301090702") << -1
                                         << 0;
    }
    void replyKeys()
    {
        QFETCH(bool, aspt);
        QFETCH(QByteArray, id);
        QFETCH(QByteArray, data);
        QFETCH(int, kind);
        QFETCH(int, subject);
        const TPaket frame = paket(id.constData(), data.constData());
        // Both readers are asked for the panel at bus address 4, so the third id byte decides
        // whether a frame is this panel's.
        const std::optional<EventLogReplies::Key> key =
            aspt ? TArchiveASPTForm::ReplyKey(frame, 4) : TArchiveASPT_AForm::ReplyKey(frame, 4);
        // A kind of -1 in the table means no key must be returned.
        QCOMPARE(key.has_value(), kind >= 0);
        if (key) {
            QCOMPARE(int(key->kind), kind);
            QCOMPARE(int(key->subject), subject);
        }
    }
};

QTEST_GUILESS_MAIN(tst_EventLogDecoding)
#include "tst_eventlog_decoding.moc"
