// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CupsPaperForms.h"

#include "platform/CupsHandles.h"

// Asks CUPS for the default destination and turns its media sizes, one by one, into paper forms.
// The lookup is a chain in fixed order: destination, its info, the media count, then each size by
// index. When either of the first two is missing, the list stays empty. Integer division drops the
// fraction, so a width of 21590 becomes 215, not 216.
int hundredthsToWholeMillimetres(int hundredths) {
    return hundredths / 100;
}

std::vector<PaperForm> CupsPaperForms::paperForms() {
    std::vector<PaperForm> forms;
    const CupsDestination destination(cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr));
    if (!destination)
        return forms;
    const CupsDestinationInfo info(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, destination.get()));
    if (!info)
        return forms;

    const int count =
        cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, destination.get(), info.get(), CUPS_MEDIA_FLAGS_DEFAULT);
    for (int index = 0; index < count; ++index) {
        cups_size_t size{};
        // A size that cannot be fetched is skipped, so the list may be shorter than count.
        if (!cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, destination.get(), info.get(), index,
                                     CUPS_MEDIA_FLAGS_DEFAULT, &size))
            continue;
        PaperForm form;
        // The length is bounded by the array, so a name that fills it without a terminator is not
        // read past its end.
        form.name =
            QString::fromUtf8(size.media, static_cast<qsizetype>(qstrnlen(size.media, sizeof size.media)));
        form.width = hundredthsToWholeMillimetres(size.width);
        form.height = hundredthsToWholeMillimetres(size.length);
        form.topMargin = hundredthsToWholeMillimetres(size.top);
        form.bottomMargin = hundredthsToWholeMillimetres(size.bottom);
        form.leftMargin = hundredthsToWholeMillimetres(size.left);
        form.rightMargin = hundredthsToWholeMillimetres(size.right);
        forms.push_back(form);
    }
    return forms;
}
