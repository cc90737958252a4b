#pragma once

#include <CSimpleNotifier.h>
#include <IMemAPI.h>

#include <QString>

// The three observers of a part's voice choice (program number, bank select LSB and MSB) that the
// editor windows keep to refresh the names they show: each is bound for `part`, owned by receiver
// and calls its slot ("1" + signature, one int) on every report, also when the value stayed.
inline void createVoiceObservers(IMemAPI& api, QObject* receiver, int part, const char* slot,
                                 CSimpleNotifier** program, CSimpleNotifier** bankLsb, CSimpleNotifier** bankMsb)
{
    CSimpleNotifier** observers[] = {program, bankLsb, bankMsb};
    const char* const addresses[] = {"FEkMixPart/kPartPrgNo", "FEkMixPart/kPartBankSelLSB",
                                     "FEkMixPart/kPartBankSelMSB"};
    for (int i = 0; i < 3; ++i) {
        auto* notifier = new CSimpleNotifier(receiver, nullptr);
        CSimpleNotifier::Create(api, receiver, QString::fromLatin1(addresses[i]), part, slot, notifier, nullptr);
        notifier->setAlwaysUpdate(true);
        *observers[i] = notifier;
    }
}
