<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="uk">
<context>
    <name>TAboutForm</name>
    <message>
        <source> ПРОГРАМА ПРОГРАМУВАННЯ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Версія 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Розробники: команда проекту de4prog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Програма налаштування радіостанцій DE-4 і ZE-4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>ПРОГРАМУВАННЯ DE-4,ZE-4 (KX-УKX)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Вибір     компорта</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Com&amp;1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Com&amp;2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Радіостанція</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>УКХ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>КХ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Передача тонального виклику</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2100</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1400</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1000</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>700</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>РЕМ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ДСП</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ЛОК</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ДНЦ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Прийом тонального виклику</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ПАРАМЕТРИ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> РОБОЧІ ЧАСТОТИ___2130кГц і 2150кГц</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>МЕЖІ ДІАПАЗОНУ ЧАСТОТ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>початок  151725  кГц кінець 155975 кГц</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ПРОГРАМУВАННЯ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ЗЧИТУВАННЯ РПЗУ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ЧИТАННЯ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ЗАПИС</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ВИХІД</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ДОПОМОГА</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
