// Encoding throughput of the PDU codec, in parts per second.

#include "gsm/concatenation.h"

#include <benchmark/benchmark.h>

namespace {

using tavrel::gsm::SmsPdu;

QString report(qsizetype length, bool transliterated)
{
    const QString phrase = transliterated
                               ? QStringLiteral("Ivanov Petr: algebra 5, geometriya 4/5-; DZ 12. ")
                               : QStringLiteral("Иванов Пётр: алгебра 5, геометрия 4/5-; ДЗ §12. ");
    return phrase.repeated(length / phrase.size() + 1).left(length);
}

// One full part: 66 UCS-2 or 132 7-bit characters, as EncodePDU gets it from the sender.
void BM_EncodePDU(benchmark::State& state)
{
    const int coding = static_cast<int>(state.range(0));
    SmsPdu sms;
    sms.Number = QStringLiteral("+70001112233");
    sms.Coding = coding;
    sms.Text = coding == SmsPdu::Ucs2 ? report(66, false) : report(132, true);
    sms.UDH = QStringLiteral("050003430201");
    for (auto _ : state)
        benchmark::DoNotOptimize(sms.encodeSubmit());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EncodePDU)->Arg(SmsPdu::Ucs2)->Arg(SmsPdu::Gsm7)->ArgName("coding");

// A whole 500-character report cut into parts and encoded.
void BM_EncodeReport(benchmark::State& state)
{
    const int coding = static_cast<int>(state.range(0));
    const QString text = report(500, coding == SmsPdu::Gsm7);
    tavrel::gsm::ConcatenationReference reference(0);
    qsizetype parts = 0;
    for (auto _ : state) {
        const auto encoded =
            tavrel::gsm::encodeMessage(QStringLiteral("+70001112233"), text, coding, reference);
        parts += encoded.size();
        benchmark::DoNotOptimize(encoded);
    }
    state.SetItemsProcessed(parts);
}
BENCHMARK(BM_EncodeReport)->Arg(SmsPdu::Ucs2)->Arg(SmsPdu::Gsm7)->ArgName("coding");

} // namespace
