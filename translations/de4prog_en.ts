<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="uk">
<context>
    <name>CardPrinting</name>
    <message>
        <source>РПЗУ з %1</source>
        <translation>Memory from %1</translation>
    </message>
    <message>
        <source>аркуш у вікні</source>
        <translation>the sheet in the window</translation>
    </message>
    <message>
        <source>, змінений у вікні</source>
        <translation>, changed in the window</translation>
    </message>
    <message>
        <source>%1: «%2»</source>
        <translation>%1: &quot;%2&quot;</translation>
    </message>
    <message>
        <source>Значення поза межами, які перевірка стерла б:
%1

Картку не надруковано.</source>
        <translation>Values out of range, which the check would clear:
%1

The card was not printed.</translation>
    </message>
    <message>
        <source>Картка радіостанції</source>
        <translation>Station card</translation>
    </message>
    <message>
        <source>Показати пароль</source>
        <translation>Show password</translation>
    </message>
    <message>
        <source>Цифри пароля і SHA-256 усього образу на картці</source>
        <translation>The password&apos;s digits and the SHA-256 of the whole image on the card</translation>
    </message>
</context>
<context>
    <name>ExchangeTrace</name>
    <message>
        <source>Трасування обміну не записано: %1: %2.</source>
        <translation>The exchange trace was not written: %1: %2.</translation>
    </message>
</context>
<context>
    <name>FleetWords</name>
    <message>
        <source>Аркуш вікна не може бути основою:
%1</source>
        <translation>The window&apos;s sheet cannot be the base:
%1</translation>
    </message>
    <message>
        <source>Основу %1 не прочитано: %2.</source>
        <translation>The base %1 was not read: %2.</translation>
    </message>
    <message>
        <source>Файл %1 не схожий на файл параметрів, записаний цією програмою.</source>
        <translation>The file %1 does not look like a parameter file saved by this program.</translation>
    </message>
    <message>
        <source>вона тримає саме те, з чим перевірено %1 (%2)</source>
        <translation>it holds exactly what %1 was verified with (%2)</translation>
    </message>
    <message>
        <source>%1 (так читається пам&apos;ять, у яку ще не писали; нічого не записано)</source>
        <translation>%1 (a memory never written reads so; nothing was written)</translation>
    </message>
    <message>
        <source>%1 (станцію не прочитано перед записом; нічого не записано)</source>
        <translation>%1 (the station was not read before writing; nothing was written)</translation>
    </message>
    <message>
        <source>%1 (нічого не записано)</source>
        <translation>%1 (nothing was written)</translation>
    </message>
    <message>
        <source>записано, але зчитати для перевірки не вдалося: %1</source>
        <translation>written, but it could not be read back to verify: %1</translation>
    </message>
    <message>
        <source>станція тримає інші значення, ніж надіслано: %1</source>
        <translation>the station holds other values than were sent: %1</translation>
    </message>
    <message>
        <source>очікування (станцію пропущено: %1)</source>
        <translation>waiting (station skipped: %1)</translation>
    </message>
    <message>
        <source>очікування (пристрій порту зник під час обміну)</source>
        <translation>waiting (the port&apos;s device vanished during the exchange)</translation>
    </message>
    <message>
        <source>очікування (порт: %1)</source>
        <translation>waiting (port: %1)</translation>
    </message>
    <message>
        <source>очікування</source>
        <translation>waiting</translation>
    </message>
    <message>
        <source>читання</source>
        <translation>reading</translation>
    </message>
    <message>
        <source>запис</source>
        <translation>writing</translation>
    </message>
    <message>
        <source>перевірка</source>
        <translation>verify</translation>
    </message>
    <message>
        <source>готово</source>
        <translation>done</translation>
    </message>
    <message>
        <source>готово (раніше, за журналом)</source>
        <translation>done (before, by the journal)</translation>
    </message>
    <message>
        <source>помилка: %1</source>
        <translation>failed: %1</translation>
    </message>
    <message>
        <source>пропущено (%1)</source>
        <translation>skipped (%1)</translation>
    </message>
    <message>
        <source>пропущено</source>
        <translation>skipped</translation>
    </message>
    <message>
        <source>не зроблено (зупинено)</source>
        <translation>not done (stopped)</translation>
    </message>
    <message>
        <source>не зроблено (завершено)</source>
        <translation>not done (ended)</translation>
    </message>
    <message>
        <source>не зроблено (не лишилося жодного порту)</source>
        <translation>not done (no port left)</translation>
    </message>
    <message>
        <source>не зроблено</source>
        <translation>not done</translation>
    </message>
    <message>
        <source>Станцій: %1; готово: %2, раніше: %3, з помилкою: %4, пропущено: %5, не зроблено: %6.</source>
        <translation>Stations: %1; done: %2, done before: %3, failed: %4, skipped: %5, not done: %6.</translation>
    </message>
    <message>
        <source>%1 (%2 с)</source>
        <translation>%1 (%2 s)</translation>
    </message>
    <message>
        <source>Мітка</source>
        <translation>Label</translation>
    </message>
    <message>
        <source>Порт</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Стан</source>
        <translation>State</translation>
    </message>
    <message>
        <source>Час</source>
        <translation>Time</translation>
    </message>
</context>
<context>
    <name>PortFindings</name>
    <message>
        <source>Порт відкрито в іншому вікні de4prog: закрийте те вікно («ВИХІД») або виберіть у ньому інший порт, потім натисніть «%1» ще раз.</source>
        <translation>The port is open in another de4prog window: close that window (&quot;EXIT&quot;) or choose another port in it, then press &quot;%1&quot; again.</translation>
    </message>
    <message>
        <source>Порт тримає програма %1. Закрийте її (програму термінала — її вікном або командою виходу), потім натисніть «%2» ще раз.</source>
        <translation>The program %1 holds the port. Close it (a terminal program by its window or its quit command), then press &quot;%2&quot; again.</translation>
    </message>
    <message>
        <source>Програма, що працювала з портом, завершилася, а її файл блокування %1 лишився. Попросіть адміністратора видалити цей файл, потім натисніть «%2» ще раз.</source>
        <translation>The program that used the port has ended, but its lock file %1 was left behind. Ask the administrator to delete this file, then press &quot;%2&quot; again.</translation>
    </message>
    <message>
        <source>Порт тримає інша програма (програма термінала, інше вікно de4prog). Закрийте її, потім натисніть «%1» ще раз.</source>
        <translation>Another program holds the port (a terminal program, another de4prog window). Close it, then press &quot;%1&quot; again.</translation>
    </message>
    <message>
        <source>Попросіть адміністратора дати вам право читати й записувати цей пристрій.</source>
        <translation>Ask the administrator to give you read and write access to this device.</translation>
    </message>
    <message>
        <source>Ви вже в групі %1, але цей сеанс почато раніше: вийдіть із системи та увійдіть знову.</source>
        <translation>You are already in the group %1, but this session began before that: log out and log in again.</translation>
    </message>
    <message>
        <source>Доступ до порту дає група %1: попросіть адміністратора додати вас до неї (sudo usermod -aG %1 ваше_імʼя), потім вийдіть із системи та увійдіть знову.</source>
        <translation>The group %1 gives access to the port: ask the administrator to add you to it (sudo usermod -aG %1 your_name), then log out and log in again.</translation>
    </message>
    <message>
        <source>Пристрій</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>Доступ</source>
        <translation>Access</translation>
    </message>
    <message>
        <source>Зайнятість</source>
        <translation>In use</translation>
    </message>
    <message>
        <source>Лінія</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>Перевірте кабель: адаптер має бути підʼєднаний до компʼютера, а кабель — до гнізда програмування станції. Потім виберіть пристрій адаптера в меню кнопки «%1» (права кнопка миші або клавіша контекстного меню).</source>
        <translation>Check the cable: the adapter must be plugged into the computer, and the cable into the station&apos;s programming socket. Then choose the adapter&apos;s device in the menu of the &quot;%1&quot; button (right mouse button or the context menu key).</translation>
    </message>
    <message>
        <source>Програма brltty (для брайлівських дисплеїв) забирає собі адаптери з такою мікросхемою. Якщо брайлівського дисплея тут немає, попросіть адміністратора видалити brltty, потім відʼєднайте кабель і підʼєднайте знову.</source>
        <translation>The program brltty (for braille displays) claims adapters with this chip. If no braille display is used here, ask the administrator to remove brltty, then unplug the cable and plug it in again.</translation>
    </message>
    <message>
        <source>ModemManager перевіряє кожен щойно підʼєднаний адаптер і може тримати його кілька секунд. Зачекайте трохи й натисніть «%1» ще раз. Якщо мобільного модема тут немає, адміністратор може вимкнути ModemManager.</source>
        <translation>ModemManager probes every newly plugged adapter and may hold it for a few seconds. Wait a little and press &quot;%1&quot; again. If no mobile modem is used here, the administrator can disable ModemManager.</translation>
    </message>
    <message>
        <source>Перевірте кабель і його зʼєднання зі станцією, потім натисніть «%1» ще раз.</source>
        <translation>Check the cable and its connection to the station, then press &quot;%1&quot; again.</translation>
    </message>
    <message>
        <source>Що зробити:</source>
        <translation>What to do:</translation>
    </message>
    <message>
        <source>Перевірте кабель і адаптер, потім натисніть «%1» ще раз.</source>
        <translation>Check the cable and the adapter, then press &quot;%1&quot; again.</translation>
    </message>
</context>
<context>
    <name>PortMenu</name>
    <message>
        <source> [відкритий у цьому вікні кнопкою %1]</source>
        <translation> [open in this window by the %1 button]</translation>
    </message>
    <message>
        <source> (не серед знайдених)</source>
        <translation> (not among those found)</translation>
    </message>
    <message>
        <source>Інший пристрій...</source>
        <translation>Other device...</translation>
    </message>
</context>
<context>
    <name>SheetTips</name>
    <message>
        <source>ПШ — подавлювач шуму.</source>
        <translation>ПШ: squelch.</translation>
    </message>
    <message>
        <source>ОК: 0 — без ОК.</source>
        <translation>OK: 0 means no OK.</translation>
    </message>
    <message>
        <source>ПРМ — приймання.</source>
        <translation>ПРМ: receive.</translation>
    </message>
    <message>
        <source>ПРД — передавання (тонального виклику).</source>
        <translation>ПРД: transmit (of the tone call).</translation>
    </message>
    <message>
        <source>Шість цифр, або порожньо. Без одиниць.</source>
        <translation>Six digits, or empty. No unit.</translation>
    </message>
    <message>
        <source>Одиниця: секунди (%1).</source>
        <translation>Unit: seconds (%1).</translation>
    </message>
    <message>
        <source>Без одиниць.</source>
        <translation>No unit.</translation>
    </message>
    <message>
        <source>Межі: %1..%2.</source>
        <translation>Limits: %1..%2.</translation>
    </message>
    <message>
        <source>Перевірка пропускає й 0.</source>
        <translation>The check lets 0 pass too.</translation>
    </message>
    <message>
        <source>Лише для УКХ: у КХ рядка немає.</source>
        <translation>VHF only: HF has no such row.</translation>
    </message>
    <message>
        <source>%1: тональний виклик %2 Гц (%3).</source>
        <translation>%1: tone call %2 Hz (%3).</translation>
    </message>
</context>
<context>
    <name>SheetTitles</name>
    <message>
        <source>НАЗВА</source>
        <translation>NAME</translation>
    </message>
    <message>
        <source>ЗНАЧЕННЯ</source>
        <translation>VALUE</translation>
    </message>
    <message>
        <source>ЧАСТОТА</source>
        <translation>FREQ.</translation>
    </message>
    <message>
        <source>ПРИЙОМУ</source>
        <translation>RECEIVE</translation>
    </message>
    <message>
        <source>ПЕРЕДАЧІ</source>
        <translation>TRANSMIT</translation>
    </message>
    <message>
        <source>КАНАЛ 1</source>
        <translation>CHANNEL 1</translation>
    </message>
    <message>
        <source>КАНАЛ 2</source>
        <translation>CHANNEL 2</translation>
    </message>
    <message>
        <source>КАНАЛ 3</source>
        <translation>CHANNEL 3</translation>
    </message>
    <message>
        <source> КАНАЛ 4</source>
        <translation> CHANNEL 4</translation>
    </message>
    <message>
        <source> КАНАЛ 5</source>
        <translation> CHANNEL 5</translation>
    </message>
    <message>
        <source> КАНАЛ 6</source>
        <translation> CHANNEL 6</translation>
    </message>
    <message>
        <source>РІВЕНЬ ПШ ,0..7</source>
        <translation>SQUELCH LEVEL,0..7</translation>
    </message>
    <message>
        <source>РІВЕНЬ ПОТУЖНОСТІ,0..7</source>
        <translation>POWER LEVEL,0..7</translation>
    </message>
    <message>
        <source>РІВЕНЬ ГУЧНОСТІ,0..7</source>
        <translation>VOLUME LEVEL,0..7</translation>
    </message>
    <message>
        <source>НОМЕР ОК,1..6, 0-БЕЗ ОК</source>
        <translation>OK NUMBER,1..6, 0-NO OK</translation>
    </message>
    <message>
        <source>ЧАС ПРМ,1..19,С</source>
        <translation>RECEIVE TIME,1..19,S</translation>
    </message>
    <message>
        <source>ЧАС ОБМЕЖЕННЯ ПЕРЕДАЧІ,1..127,С</source>
        <translation>TRANSMIT LIMIT,1..127,S</translation>
    </message>
    <message>
        <source>ТРИВАЛІСТЬ ВИКЛИКУ ПРД,1..15,C</source>
        <translation>CALL DURATION,1..15,S</translation>
    </message>
    <message>
        <source>КІЛЬКІСТЬ КАНАЛІВ,1..170</source>
        <translation>NUMBER OF CHANNELS,1..170</translation>
    </message>
    <message>
        <source>ПАРОЛЬ</source>
        <translation>PASSWORD</translation>
    </message>
</context>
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
    <name>WindowInstance</name>
    <message>
        <source>%1 — вікно %2</source>
        <translation>%1 — window %2</translation>
    </message>
</context>
<context>
    <name>de4::CompareDialog</name>
    <message>
        <source>Радіостанція</source>
        <translation>Station</translation>
    </message>
    <message>
        <source>Файл</source>
        <translation>File</translation>
    </message>
    <message>
        <source>На аркуш</source>
        <translation>To sheet</translation>
    </message>
    <message>
        <source>Показати пароль</source>
        <translation>Show password</translation>
    </message>
    <message>
        <source>Порівняння з радіостанцією</source>
        <translation>Comparison with the station</translation>
    </message>
    <message>
        <source>Порівняння з файлом</source>
        <translation>Compare with a file</translation>
    </message>
    <message>
        <source>Аркуш і радіостанція на %1</source>
        <translation>The sheet and the station on %1</translation>
    </message>
    <message>
        <source>Аркуш і файл %1</source>
        <translation>The sheet and the file %1</translation>
    </message>
    <message>
        <source>Його порівняно так, як його завантажує «ЧИТАННЯ».</source>
        <translation>It was compared as &quot;OPEN&quot; loads it.</translation>
    </message>
    <message>
        <source>Узяти значення вибраного рядка на аркуш</source>
        <translation>Take the chosen row&apos;s value onto the sheet</translation>
    </message>
    <message>
        <source>Закрити</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Сховати пароль</source>
        <translation>Hide password</translation>
    </message>
    <message>
        <source>Скасувати</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Повторити</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Аркуш і радіостанція однакові.</source>
        <translation>The sheet and the station are identical.</translation>
    </message>
    <message>
        <source>Аркуш і файл однакові.</source>
        <translation>The sheet and the file are identical.</translation>
    </message>
    <message>
        <source>Відмінностей: %1</source>
        <translation>Differences: %1</translation>
    </message>
    <message>
        <source>на аркуш: %1</source>
        <translation>to the sheet: %1</translation>
    </message>
    <message>
        <source>Аркуш і друга сторона, поле за полем</source>
        <translation>The sheet and the other side, field by field</translation>
    </message>
</context>
<context>
    <name>de4::CompareModel</name>
    <message>
        <source>байт %1 (%2)</source>
        <translation>byte %1 (%2)</translation>
    </message>
    <message>
        <source>Поле</source>
        <translation>Field</translation>
    </message>
    <message>
        <source>Аркуш</source>
        <translation>Sheet</translation>
    </message>
</context>
<context>
    <name>de4::FleetDialog</name>
    <message>
        <source>Підключіть станцію %1 до порту %2.</source>
        <translation>Connect the station %1 to the port %2.</translation>
    </message>
    <message>
        <source>Станція на порту %1, прочитана для %2: %3. Це знову %4?</source>
        <translation>The station on port %1, read for %2: %3. Is it %4 again?</translation>
    </message>
    <message>
        <source>Флот</source>
        <translation>Fleet</translation>
    </message>
    <message>
        <source>Почати</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Продовжити</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>Запустити план знову, пропустивши станції, які журнал показує готовими</source>
        <translation>Run the plan again, skipping the stations the journal shows as done</translation>
    </message>
    <message>
        <source>Зупинити</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Не брати нових станцій; ті, що програмуються, завершити</source>
        <translation>Take no new stations; finish those being programmed</translation>
    </message>
    <message>
        <source>Закрити</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Вибрати...</source>
        <translation>Choose...</translation>
    </message>
    <message>
        <source>План (CSV):</source>
        <translation>Plan (CSV):</translation>
    </message>
    <message>
        <source>аркуш вікна</source>
        <translation>the window&apos;s sheet</translation>
    </message>
    <message>
        <source>файл:</source>
        <translation>file:</translation>
    </message>
    <message>
        <source>Основа:</source>
        <translation>Base:</translation>
    </message>
    <message>
        <source>Інший пристрій...</source>
        <translation>Other device...</translation>
    </message>
    <message>
        <source>Порти:</source>
        <translation>Ports:</translation>
    </message>
    <message>
        <source>чекати, доки станція відповість на кабелі</source>
        <translation>wait until the station answers on the cable</translation>
    </message>
    <message>
        <source>питати, коли станцію підключено</source>
        <translation>ask when the station is connected</translation>
    </message>
    <message>
        <source>Станції:</source>
        <translation>Stations:</translation>
    </message>
    <message>
        <source>Інший пристрій</source>
        <translation>Other device</translation>
    </message>
    <message>
        <source>Пристрій:</source>
        <translation>Device:</translation>
    </message>
    <message>
        <source>План</source>
        <translation>Plan</translation>
    </message>
    <message>
        <source>Таблиці CSV (*.csv);;Усі файли (*)</source>
        <translation>CSV tables (*.csv);;All files (*)</translation>
    </message>
    <message>
        <source>Основа</source>
        <translation>Base</translation>
    </message>
    <message>
        <source>Файли параметрів (*.dat)</source>
        <translation>Parameter files (*.dat)</translation>
    </message>
    <message>
        <source>Жодної станції не зачеплено.</source>
        <translation>No station was touched.</translation>
    </message>
    <message>
        <source>План %1 не прочитано: %2.
%3</source>
        <translation>Plan %1 was not read: %2.
%3</translation>
    </message>
    <message>
        <source>План %1 не гаразд:
%2
%3</source>
        <translation>Plan %1 is not valid:
%2
%3</translation>
    </message>
    <message>
        <source>Журнал %1 не прочитано (%2): жодна станція не вважається готовою раніше.</source>
        <translation>Journal %1 was not read (%2): no station counts as done before.</translation>
    </message>
    <message>
        <source>Виберіть план.</source>
        <translation>Choose a plan.</translation>
    </message>
    <message>
        <source>Позначте хоча б один порт.</source>
        <translation>Tick at least one port.</translation>
    </message>
    <message>
        <source>Зупинено.</source>
        <translation>Stopped.</translation>
    </message>
    <message>
        <source>чекає на станцію</source>
        <translation>waiting for a station</translation>
    </message>
    <message>
        <source>пристрою немає: %1</source>
        <translation>no device: %1</translation>
    </message>
    <message>
        <source>обмін зі станцією</source>
        <translation>exchange with the station</translation>
    </message>
    <message>
        <source>чекає, доки станцію від&apos;єднають</source>
        <translation>waiting for the station to be disconnected</translation>
    </message>
    <message>
        <source>не відкривається: %1</source>
        <translation>does not open: %1</translation>
    </message>
    <message>
        <source>завершив</source>
        <translation>finished</translation>
    </message>
    <message>
        <source>%1: %2; станцій готово: %3</source>
        <translation>%1: %2; stations done: %3</translation>
    </message>
    <message>
        <source>Підключено іншу</source>
        <translation>Another is connected</translation>
    </message>
    <message>
        <source>Програмувати все одно</source>
        <translation>Program anyway</translation>
    </message>
    <message>
        <source>Підключено</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>Пропустити</source>
        <translation>Skip</translation>
    </message>
    <message>
        <source>Завершити</source>
        <translation>End</translation>
    </message>
    <message>
        <source>Флот ще працює. Зупинити його? Станції, що програмуються зараз, буде завершено, і вікно закриється.</source>
        <translation>The fleet is still running. Stop it? The stations being programmed now will be finished, and the window will close.</translation>
    </message>
    <message>
        <source>Флот ще працює. Зупинити його і вийти? Станції, що програмуються зараз, буде завершено.</source>
        <translation>The fleet is still running. Stop it and exit? The stations being programmed now will be finished.</translation>
    </message>
    <message>
        <source>Станції флоту</source>
        <translation>The fleet&apos;s stations</translation>
    </message>
    <message>
        <source>План (CSV)</source>
        <translation>Plan (CSV)</translation>
    </message>
    <message>
        <source>Вибрати файл плану</source>
        <translation>Choose the plan file</translation>
    </message>
    <message>
        <source>Файл основи</source>
        <translation>Base file</translation>
    </message>
    <message>
        <source>Вибрати файл основи</source>
        <translation>Choose the base file</translation>
    </message>
</context>
<context>
    <name>de4::JournalDialog</name>
    <message>
        <source>Журнал</source>
        <translation>Journal</translation>
    </message>
    <message>
        <source>пристрій або серійний номер адаптера</source>
        <translation>device or adapter serial number</translation>
    </message>
    <message>
        <source>РРРР-ММ-ДД</source>
        <translation>YYYY-MM-DD</translation>
    </message>
    <message>
        <source>Позначка:</source>
        <translation>Label:</translation>
    </message>
    <message>
        <source>Пристрій:</source>
        <translation>Device:</translation>
    </message>
    <message>
        <source>Дата:</source>
        <translation>Date:</translation>
    </message>
    <message>
        <source>Відкрити на аркуші</source>
        <translation>Open on the sheet</translation>
    </message>
    <message>
        <source>Закрити</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Сервер журналу %1 недоступний (%2): це журнал лише цього робочого місця, %3.</source>
        <translation>The journal server %1 cannot be reached (%2): this is the journal of this workstation only, %3.</translation>
    </message>
    <message>
        <source>Сервер журналу ще не прийняв рядків цього робочого місця: %1; їх тут немає.</source>
        <translation>The journal server has not yet accepted some lines of this workstation: %1; they are not here.</translation>
    </message>
    <message>
        <source>Журнал %1 не вдалося прочитати: %2.</source>
        <translation>Journal %1 could not be read: %2.</translation>
    </message>
    <message>
        <source>Рядків, що не є рядками журналу: %1.</source>
        <translation>Lines that are not journal lines: %1.</translation>
    </message>
    <message>
        <source>Читаю журнал %1: рядків %2…</source>
        <translation>Reading journal %1: %2 lines…</translation>
    </message>
    <message>
        <source>У журналі %1 ще немає рядків.</source>
        <translation>Journal %1 has no lines yet.</translation>
    </message>
    <message>
        <source>Рядків: %1.</source>
        <translation>Lines: %1.</translation>
    </message>
    <message>
        <source>Рядків: %1 з %2.</source>
        <translation>Lines: %1 of %2.</translation>
    </message>
    <message>
        <source>журнал %1</source>
        <translation>journal %1</translation>
    </message>
    <message>
        <source>журнал %1 (%2)</source>
        <translation>journal %1 (%2)</translation>
    </message>
    <message>
        <source>Рядок журналу %1 не містить образу РПЗУ: на аркуш нічого не покладено.</source>
        <translation>Journal line %1 holds no memory image: nothing was put on the sheet.</translation>
    </message>
    <message>
        <source>Образ у рядку журналу %1 не збігається з його записаним SHA-256: рядок змінено після запису, тож його не відкрито.</source>
        <translation>The image in journal line %1 does not match its recorded SHA-256: the line was changed after it was written, so it was not opened.</translation>
    </message>
    <message>
        <source>Рядки журналу</source>
        <translation>Journal lines</translation>
    </message>
</context>
<context>
    <name>de4::JournalModel</name>
    <message>
        <source>програмування</source>
        <translation>programming</translation>
    </message>
    <message>
        <source>зчитування</source>
        <translation>read-out</translation>
    </message>
    <message>
        <source>зчитування (резервна копія)</source>
        <translation>read-out (backup)</translation>
    </message>
    <message>
        <source>перевірка</source>
        <translation>verify</translation>
    </message>
    <message>
        <source>так, збігається</source>
        <translation>yes, matches</translation>
    </message>
    <message>
        <source>не збігається: %1</source>
        <translation>does not match: %1</translation>
    </message>
    <message>
        <source>так</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>Час</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Користувач</source>
        <translation>User</translation>
    </message>
    <message>
        <source>Позначка</source>
        <translation>Label</translation>
    </message>
    <message>
        <source>Обмін</source>
        <translation>Exchange</translation>
    </message>
    <message>
        <source>Результат</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>Файл</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Адаптер</source>
        <translation>Adapter</translation>
    </message>
</context>
<context>
    <name>de4::ManualDialog</name>
    <message>
        <source>Довідка de4prog</source>
        <translation>de4prog manual</translation>
    </message>
    <message>
        <source>Текст довідки</source>
        <translation>Manual text</translation>
    </message>
</context>
<context>
    <name>de4::MessageBox</name>
    <message>
        <source>Помилка</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Попередження</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Питання</source>
        <translation>Question</translation>
    </message>
    <message>
        <source>Повідомлення</source>
        <translation>Message</translation>
    </message>
</context>
<context>
    <name>de4::OtherDeviceDialog</name>
    <message>
        <source>Інший пристрій</source>
        <translation>Other device</translation>
    </message>
    <message>
        <source>&amp;Пристрій (послідовний порт або файл):</source>
        <translation>&amp;Device (serial port or file):</translation>
    </message>
    <message>
        <source>&amp;Огляд...</source>
        <translation>&amp;Browse...</translation>
    </message>
    <message>
        <source>Пристрій або файл</source>
        <translation>Device or file</translation>
    </message>
    <message>
        <source>Пристрої й файли (*)</source>
        <translation>Devices and files (*)</translation>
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
    <message>
        <source>не записувати</source>
        <translation>do not record</translation>
    </message>
    <message>
        <source>Огляд...</source>
        <translation>Browse...</translation>
    </message>
    <message>
        <source>Трасування кожного обміну, файл на обмін (пароль приховано), у теку:</source>
        <translation>Trace every exchange, one file per exchange (password hidden), into the folder:</translation>
    </message>
    <message>
        <source>Тека трасувань</source>
        <translation>Trace folder</translation>
    </message>
    <message>
        <source>Вибрати теку журналу</source>
        <translation>Choose the journal folder</translation>
    </message>
    <message>
        <source>Вибрати теку трасувань</source>
        <translation>Choose the trace folder</translation>
    </message>
</context>
<context>
    <name>de4::SheetGridModel</name>
    <message>
        <source>порожньо</source>
        <translation>empty</translation>
    </message>
    <message>
        <source>%1, %2: %3</source>
        <translation>%1, %2: %3</translation>
    </message>
    <message>
        <source>Заголовок стовпця</source>
        <translation>Column header</translation>
    </message>
    <message>
        <source>Заголовок рядка</source>
        <translation>Row header</translation>
    </message>
    <message>
        <source>Enter або F2 відкриває редагування, Delete стирає значення</source>
        <translation>Enter or F2 starts editing, Delete clears the value</translation>
    </message>
</context>
<context>
    <name>de4::SheetHistory</name>
    <message>
        <source>рядок журналу</source>
        <translation>journal line</translation>
    </message>
    <message>
        <source>значення з порівняння</source>
        <translation>value from the comparison</translation>
    </message>
</context>
<context>
    <name>de4::TMainForm</name>
    <message>
        <source>Друкувати картку...</source>
        <translation>Print card...</translation>
    </message>
    <message>
        <source>Картку не надруковано.</source>
        <translation>The card was not printed.</translation>
    </message>
    <message>
        <source>Журнал...</source>
        <translation>Journal...</translation>
    </message>
    <message>
        <source>Флот...</source>
        <translation>Fleet...</translation>
    </message>
    <message>
        <source>Довідка</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>Порівняти з радіостанцією</source>
        <translation>Compare with the station</translation>
    </message>
    <message>
        <source>Порівняти з файлом...</source>
        <translation>Compare with a file...</translation>
    </message>
    <message>
        <source>відкриттям рядка журналу</source>
        <translation>opening a journal line</translation>
    </message>
    <message>
        <source>Порівняння з радіостанцією</source>
        <translation>Comparison with the station</translation>
    </message>
    <message>
        <source>%1 Гц, %2</source>
        <translation>%1 Hz, %2</translation>
    </message>
    <message>
        <source>Відкриває порт; пристрій вибирає контекстне меню</source>
        <translation>Opens the port; the context menu chooses the device</translation>
    </message>
    <message>
        <source>Станція УКХ: параметри і частоти каналів</source>
        <translation>VHF station: parameters and channel frequencies</translation>
    </message>
    <message>
        <source>Станція КХ: параметри</source>
        <translation>HF station: parameters</translation>
    </message>
    <message>
        <source>Назва і значення кожного параметра</source>
        <translation>Each parameter&apos;s name and value</translation>
    </message>
    <message>
        <source>Частоти каналів</source>
        <translation>Channel frequencies</translation>
    </message>
    <message>
        <source>Частоти прийому і передачі кожного каналу</source>
        <translation>Each channel&apos;s receive and transmit frequencies</translation>
    </message>
    <message>
        <source>Канали</source>
        <translation>Channels</translation>
    </message>
    <message>
        <source>Обмін зі станцією</source>
        <translation>Exchange with the station</translation>
    </message>
    <message>
        <source>Що робить обмін зараз; Escape його скасовує</source>
        <translation>What the exchange is doing now; Escape cancels it</translation>
    </message>
    <message>
        <source>Меню</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>РПЗУ з %1</source>
        <translation>Memory from %1</translation>
    </message>
    <message>
        <source>ПРОГРАМУВАННЯ DE-4,ZE-4 (KX-УKX)</source>
        <translation>PROGRAMMING DE-4,ZE-4 (HF-VHF)</translation>
    </message>
    <message>
        <source>СЕРВІС</source>
        <translation>SERVICE</translation>
    </message>
</context>
</TS>
