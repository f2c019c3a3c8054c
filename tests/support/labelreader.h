#pragma once

#include "labels/labellayout.h"

#include <QList>
#include <QSize>
#include <QString>

// One barcode read off a page of labels: the page (from 0), the layout's place it lies in
// (from 1) and what it holds.
struct ReadBarcode
{
    int page = 0;
    int place = 0;
    QString text;

    bool operator==(const ReadBarcode&) const = default;
};

// What a run of labels printed to `pdf` gives a scanner.
struct ReadLabels
{
    QString error; // empty when the file was read
    int pages = 0;
    // The barcode read in each place of every page, in the order of the pages and places.
    QList<ReadBarcode> barcodes;
    // The sizes of the pages' pictures at `dotsPerInch`.
    QList<QSize> pageSizes;
};

inline constexpr int kReadResolution = 300;

// Turns every page of `pdf` into a picture at kReadResolution and decodes the Code 128
// barcode of each of the places of `layout`, one place at a time. (ZXing 1.4 reads a single
// linear barcode per picture reliably; asked for several, it may stop on an assertion.)
ReadLabels readLabels(const QString& pdf, const kvt::labels::LabelLayout& layout);

// What a scanner reads off every page of a report printed to `pdf`: each page's Code 128
// symbols from the top of the page down. Found one at a time over the whole page, each one
// read covered over (with 12 mm around it) before the page is read again, so symbols closer
// than that to each other are read as one.
struct ReadPages
{
    QString error; // empty when the file was read
    QList<QStringList> pages;
};

ReadPages readPageBarcodes(const QString& pdf);

// The text of `pdf` as pdftotext gives it, one label's lines after another.
QString pdfText(const QString& pdf);
