<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="uk">
<context>
    <name>TAboutForm</name>
    <message>
        <source> ПРОГРАМА ПРОГРАМУВАННЯ</source>
        <translation> PROGRAMMING PROGRAM</translation>
    </message>
    <message>
        <source>Версія 1</source>
        <translation>Version 1</translation>
    </message>
    <message>
        <source>Розробники: команда проекту de4prog</source>
        <translation>Developers: the de4prog project team</translation>
    </message>
    <message>
        <source>Програма налаштування радіостанцій DE-4 і ZE-4</source>
        <translation>The set-up program for DE-4 and ZE-4 radio stations</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>ПРОГРАМУВАННЯ DE-4,ZE-4 (KX-УKX)</source>
        <translation>PROGRAMMING DE-4,ZE-4 (HF-VHF)</translation>
    </message>
    <message>
        <source>Вибір     компорта</source>
        <translation>Choice of   COM port</translation>
    </message>
    <message>
        <source>Com&amp;1</source>
        <translation>Com&amp;1</translation>
    </message>
    <message>
        <source>Com&amp;2</source>
        <translation>Com&amp;2</translation>
    </message>
    <message>
        <source>Радіостанція</source>
        <translation>Station</translation>
    </message>
    <message>
        <source>УКХ</source>
        <translation>VHF</translation>
    </message>
    <message>
        <source>КХ</source>
        <translation>HF</translation>
    </message>
    <message>
        <source>Передача тонального виклику</source>
        <translation>Tone call transmit</translation>
    </message>
    <message>
        <source>2100</source>
        <translation>2100</translation>
    </message>
    <message>
        <source>1400</source>
        <translation>1400</translation>
    </message>
    <message>
        <source>1000</source>
        <translation>1000</translation>
    </message>
    <message>
        <source>700</source>
        <translation>700</translation>
    </message>
    <message>
        <source>РЕМ</source>
        <translation>REP</translation>
    </message>
    <message>
        <source>ДСП</source>
        <translation>DSP</translation>
    </message>
    <message>
        <source>ЛОК</source>
        <translation>LOC</translation>
    </message>
    <message>
        <source>ДНЦ</source>
        <translation>DSC</translation>
    </message>
    <message>
        <source>Прийом тонального виклику</source>
        <translation>Tone call receive</translation>
    </message>
    <message>
        <source>ПАРАМЕТРИ</source>
        <translation>PARAMETERS</translation>
    </message>
    <message>
        <source> РОБОЧІ ЧАСТОТИ___2130кГц і 2150кГц</source>
        <translation> WORKING FREQUENCIES___2130kHz and 2150kHz</translation>
    </message>
    <message>
        <source>МЕЖІ ДІАПАЗОНУ ЧАСТОТ</source>
        <translation>FREQUENCY BAND LIMITS</translation>
    </message>
    <message>
        <source>початок  151725  кГц кінець 155975 кГц</source>
        <translation>start  151725  kHz end 155975 kHz</translation>
    </message>
    <message>
        <source>ПРОГРАМУВАННЯ</source>
        <translation>PROGRAMMING</translation>
    </message>
    <message>
        <source>ЗЧИТУВАННЯ РПЗУ</source>
        <translation>READ MEMORY</translation>
    </message>
    <message>
        <source>ЧИТАННЯ</source>
        <translation>OPEN</translation>
    </message>
    <message>
        <source>ЗАПИС</source>
        <translation>SAVE</translation>
    </message>
    <message>
        <source>ВИХІД</source>
        <translation>EXIT</translation>
    </message>
    <message>
        <source>ДОПОМОГА</source>
        <translation>HELP</translation>
    </message>
</context>
<context>
    <name>de4::SettingsDialog</name>
    <message>
        <source>Як у системі</source>
        <translation>As the system&apos;s</translation>
    </message>
    <message>
        <source>Мова вікна (з наступного запуску):</source>
        <translation>The window&apos;s language (from its next start):</translation>
    </message>
</context>
</TS>
