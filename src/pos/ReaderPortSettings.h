#pragma once

#include <QString>

// How a card reader's serial port is to be set up, from the station settings of section
// "ComPort Okuyucu". A value the settings leave unknown keeps its "unchanged" mark, so the
// port keeps what it had. The card-reader windows apply it to their port.
struct ReaderPortSettings
{
    enum class Parity { Unchanged, None, Odd, Even };
    enum class StopBits { Unchanged, One, OneAndHalf, Two };
    enum class LineMode { Off, On, Handshake, Toggle };

    int baudRate = 0;  // 0: unchanged
    int dataBits = 0;  // 0: unchanged
    Parity parity = Parity::Unchanged;
    QString portName;  // "COM1" to "COM4"; empty: unchanged
    StopBits stopBits = StopBits::Unchanged;
    LineMode dtr = LineMode::Off;
    LineMode rts = LineMode::Off;
    bool ctsFlow = false;
    bool dsrFlow = false;
    bool xonXoffIn = false;
    bool xonXoffOut = false;
};
