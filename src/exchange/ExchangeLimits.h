#pragma once

#include <QtGlobal>

// Every bound the exchange sets on what a server can make it do, in one place. A transfer or
// an archive that passes a bound fails as a damaged one would, and nothing of it stays on disk.
struct ExchangeLimits {
    // Bytes one download may bring. A real price archive of 100 000 products is a few
    // megabytes, the picture list of two million names about ten, a picture some hundred
    // kilobytes.
    qint64 priceArchiveBytes = 128LL << 20;
    qint64 pictureListBytes = 32LL << 20;
    qint64 pictureBytes = 16LL << 20;

    // Unpacking: one entry, the entries of one archive together, and how many entries one
    // archive may write (a name given twice counts twice). Only the two exports are written.
    qint64 entryBytes = 256LL << 20;
    qint64 unpackedBytes = 512LL << 20;
    int unpackedEntries = 16;
    // The unpacked picture list: two million names take about 30 MB.
    qint64 pictureListTextBytes = 64LL << 20;

    // The longest one transfer may take, from the request to its last byte. A line of
    // 64 kbit/s (8 KB/s) brings a 5 MB price archive in 11 minutes and a 300 KB picture in
    // 40 seconds, so an honest slow line meets these with room to spare, while a server that
    // trickles a byte a second (which the stall rule lets through) is given up on.
    int priceSeconds = 30 * 60;
    int pictureListSeconds = 30 * 60;
    int pictureSeconds = 5 * 60;

    // After Stop, the picture on its way may still arrive for this long; then it is dropped.
    int stopGraceMilliseconds = 3000;
};
