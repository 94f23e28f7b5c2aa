/*
 * Table-driven checks of the two converters. NumberToWords rounds a double half away from zero and
 * writes the whole number in Turkish words run together without spaces. It gives an empty string
 * for zero, negatives and 10^21 and above. AmountToWords splits an amount into lira and kuruş and
 * rounds the kuruş half to even, carrying into the lira. It wraps the words in fixed phrases and
 * passes only those phrases, not the number words, through an optional translator.
 */
#include "AmountInWords.h"

#include <QtTest>

class tst_AmountInWords : public QObject
{
    Q_OBJECT

private slots:
    void numberToWords_data();
    void numberToWords();
    void amountToWords_data();
    void amountToWords();
    void amountToWordsTranslatesItsPhrases();
};

void tst_AmountInWords::numberToWords_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("words");
    QTest::newRow("0") << 0.0 << QString();
    QTest::newRow("negative") << -5.0 << QString();
    // 0.4 rounds to 0, and zero has no words.
    QTest::newRow("0.4 rounds to nothing") << 0.4 << QString();
    QTest::newRow("0.5 rounds up") << 0.5 << QStringLiteral("Bir");
    // 2.5 goes to three, not two: ties here go away from zero, unlike the kuruş ties of
    // AmountToWords below.
    QTest::newRow("2.5 rounds away from zero") << 2.5 << QStringLiteral("Üç");
    QTest::newRow("7") << 7.0 << QStringLiteral("Yedi");
    QTest::newRow("100") << 100.0 << QStringLiteral("Yüz");
    QTest::newRow("101") << 101.0 << QStringLiteral("YüzBir");
    QTest::newRow("110") << 110.0 << QStringLiteral("YüzOn");
    QTest::newRow("200") << 200.0 << QStringLiteral("İkiYüz");
    QTest::newRow("999") << 999.0 << QStringLiteral("DokuzYüzDoksanDokuz");
    QTest::newRow("1000") << 1000.0 << QStringLiteral("Bin");
    QTest::newRow("1001") << 1001.0 << QStringLiteral("BinBir");
    QTest::newRow("1250") << 1250.0 << QStringLiteral("BinİkiYüzElli");
    QTest::newRow("2000") << 2000.0 << QStringLiteral("İkiBin");
    QTest::newRow("11000") << 11000.0 << QStringLiteral("OnBirBin");
    QTest::newRow("101000") << 101000.0 << QStringLiteral("YüzBirBin");
    QTest::newRow("1000000") << 1000000.0 << QStringLiteral("BirMilyon");
    QTest::newRow("1001000") << 1001000.0 << QStringLiteral("BirMilyonBin");
    QTest::newRow("1000000000") << 1e9 << QStringLiteral("BirMilyar");
    QTest::newRow("1000000000000") << 1e12 << QStringLiteral("BirTrilyon");
    QTest::newRow("1234567890123")
        << 1234567890123.0
        << QStringLiteral("BirTrilyonİkiYüzOtuzDörtMilyarBeşYüzAltmışYediMilyonSekizYüz"
                          "DoksanBinYüzYirmiÜç");
    QTest::newRow("10^15") << 1e15 << QStringLiteral("BirKatrilyon");
    QTest::newRow("2*10^18") << 2e18 << QStringLiteral("İkiKentilyon");
    // Kentilyon (10^18) is the largest scale in these rows; 1e21 lies past it and yields an empty
    // string.
    QTest::newRow("10^21 has no words") << 1e21 << QString();
}

void tst_AmountInWords::numberToWords()
{
    QFETCH(double, value);
    QFETCH(QString, words);
    QCOMPARE(NumberToWords(value), words);
}

void tst_AmountInWords::amountToWords_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("words");
    // Every amount ends with this phrase; a zero part keeps only its unit, as in "TL-KR" for 0.
    const QString tail = QStringLiteral(" tur. ");
    QTest::newRow("0") << 0.0 << QStringLiteral("YALNIZ:TL-KR") + tail;
    QTest::newRow("0.01") << 0.01 << QStringLiteral("YALNIZ:TL-BirKR") + tail;
    // 0.125 and 0.375 are exact in binary, so 12.5 and 37.5 kuruş are true ties and go to the even
    // neighbours 12 and 38.
    QTest::newRow("0.125 halves to even, down")
        << 0.125 << QStringLiteral("YALNIZ:TL-OnİkiKR") + tail;
    QTest::newRow("0.375 halves to even, up")
        << 0.375 << QStringLiteral("YALNIZ:TL-OtuzSekizKR") + tail;
    QTest::newRow("0.3751 above half") << 0.3751 << QStringLiteral("YALNIZ:TL-OtuzSekizKR") + tail;
    // 12.995 rounds to 1300 kuruş, so the lira become 13 and the kuruş words are empty.
    QTest::newRow("12.995 carries into the lira")
        << 12.995 << QStringLiteral("YALNIZ:OnÜçTL-KR") + tail;
    QTest::newRow("99.999") << 99.999 << QStringLiteral("YALNIZ:YüzTL-KR") + tail;
    QTest::newRow("118.40") << 118.40 << QStringLiteral("YALNIZ:YüzOnSekizTL-KırkKR") + tail;
    QTest::newRow("1250.50") << 1250.50 << QStringLiteral("YALNIZ:BinİkiYüzElliTL-ElliKR") + tail;
    // As a double, 0.1 + 0.2 is 0.30000000000000004; rounding to kuruş still gives 30.
    QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << QStringLiteral("YALNIZ:TL-OtuzKR") + tail;
    // A negative amount gets "Eksi" before the words of its absolute value; -0.001 rounds to zero
    // kuruş and gets no sign.
    QTest::newRow("-5.25") << -5.25 << QStringLiteral("YALNIZ:EksiBeşTL-YirmiBeşKR") + tail;
    QTest::newRow("-0.001 is zero") << -0.001 << QStringLiteral("YALNIZ:TL-KR") + tail;
}

void tst_AmountInWords::amountToWords()
{
    QFETCH(double, amount);
    QFETCH(QString, words);
    QCOMPARE(AmountToWords(amount), words);
}

void tst_AmountInWords::amountToWordsTranslatesItsPhrases()
{
    // The translator sees each fixed phrase: "YALNIZ:" is replaced, and the others are
    // upper-cased, so " tur. " becomes " TUR. ". The number words İki and Elli stay Turkish.
    const auto english = [](const QString &text) {
        return text == QLatin1String("YALNIZ:") ? QStringLiteral("ONLY:") : text.toUpper();
    };
    QCOMPARE(AmountToWords(2.5, english), QStringLiteral("ONLY:İkiTL-ElliKR TUR. "));
}

QTEST_GUILESS_MAIN(tst_AmountInWords)
#include "tst_AmountInWords.moc"
