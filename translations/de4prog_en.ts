<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="uk">
<context>
    <name>CardPrinting</name>
    <message>
        <source>РПЗУ з %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>аркуш у вікні</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, змінений у вікні</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: «%2»</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Значення поза межами, які перевірка стерла б:
%1

Картку не надруковано.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Картка радіостанції</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Показати пароль</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Цифри пароля і SHA-256 усього образу на картці</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ExchangeTrace</name>
    <message>
        <source>Трасування обміну не записано: %1: %2.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FleetWords</name>
    <message>
        <source>Аркуш вікна не може бути основою:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Основу %1 не прочитано: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Файл %1 не схожий на файл параметрів, записаний цією програмою.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>вона тримає саме те, з чим перевірено %1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (так читається пам&apos;ять, у яку ще не писали; нічого не записано)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (станцію не прочитано перед записом; нічого не записано)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (нічого не записано)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>записано, але зчитати для перевірки не вдалося: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>станція тримає інші значення, ніж надіслано: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>очікування (станцію пропущено: %1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>очікування (пристрій порту зник під час обміну)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>очікування (порт: %1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>очікування</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>читання</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>запис</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>перевірка</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>готово</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>готово (раніше, за журналом)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>помилка: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>пропущено (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>пропущено</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>не зроблено (зупинено)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>не зроблено (завершено)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>не зроблено (не лишилося жодного порту)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>не зроблено</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Станцій: %1; готово: %2, раніше: %3, з помилкою: %4, пропущено: %5, не зроблено: %6.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2 с)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Мітка</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Порт</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Стан</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Час</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PortFindings</name>
    <message>
        <source>Порт відкрито в іншому вікні de4prog: закрийте те вікно («ВИХІД») або виберіть у ньому інший порт, потім натисніть «%1» ще раз.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Порт тримає програма %1. Закрийте її (програму термінала — її вікном або командою виходу), потім натисніть «%2» ще раз.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Програма, що працювала з портом, завершилася, а її файл блокування %1 лишився. Попросіть адміністратора видалити цей файл, потім натисніть «%2» ще раз.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Порт тримає інша програма (програма термінала, інше вікно de4prog). Закрийте її, потім натисніть «%1» ще раз.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Попросіть адміністратора дати вам право читати й записувати цей пристрій.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ви вже в групі %1, але цей сеанс почато раніше: вийдіть із системи та увійдіть знову.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Доступ до порту дає група %1: попросіть адміністратора додати вас до неї (sudo usermod -aG %1 ваше_імʼя), потім вийдіть із системи та увійдіть знову.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Пристрій</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Доступ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Зайнятість</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Лінія</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Перевірте кабель: адаптер має бути підʼєднаний до компʼютера, а кабель — до гнізда програмування станції. Потім виберіть пристрій адаптера в меню кнопки «%1» (права кнопка миші або клавіша контекстного меню).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Програма brltty (для брайлівських дисплеїв) забирає собі адаптери з такою мікросхемою. Якщо брайлівського дисплея тут немає, попросіть адміністратора видалити brltty, потім відʼєднайте кабель і підʼєднайте знову.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ModemManager перевіряє кожен щойно підʼєднаний адаптер і може тримати його кілька секунд. Зачекайте трохи й натисніть «%1» ще раз. Якщо мобільного модема тут немає, адміністратор може вимкнути ModemManager.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Перевірте кабель і його зʼєднання зі станцією, потім натисніть «%1» ще раз.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Що зробити:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Перевірте кабель і адаптер, потім натисніть «%1» ще раз.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PortMenu</name>
    <message>
        <source> [відкритий у цьому вікні кнопкою %1]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (не серед знайдених)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Інший пристрій...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SheetTips</name>
    <message>
        <source>ПШ — подавлювач шуму.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ОК: 0 — без ОК.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ПРМ — приймання.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ПРД — передавання (тонального виклику).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Шість цифр, або порожньо. Без одиниць.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Одиниця: секунди (%1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Без одиниць.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Межі: %1..%2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Перевірка пропускає й 0.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Лише для УКХ: у КХ рядка немає.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: тональний виклик %2 Гц (%3).</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>de4::CompareDialog</name>
    <message>
        <source>Радіостанція</source>
        <translation type="unfinished">Station</translation>
    </message>
    <message>
        <source>Файл</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>На аркуш</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Показати пароль</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Порівняння з радіостанцією</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Порівняння з файлом</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Аркуш і радіостанція на %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Аркуш і файл %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Його порівняно так, як його завантажує «ЧИТАННЯ».</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Узяти значення вибраного рядка на аркуш</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Закрити</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сховати пароль</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Скасувати</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Повторити</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Аркуш і радіостанція однакові.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Аркуш і файл однакові.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Відмінностей: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>на аркуш: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>de4::CompareModel</name>
    <message>
        <source>байт %1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Поле</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Аркуш</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>de4::FleetDialog</name>
    <message>
        <source>Підключіть станцію %1 до порту %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Станція на порту %1, прочитана для %2: %3. Це знову %4?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Флот</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Почати</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Продовжити</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Запустити план знову, пропустивши станції, які журнал показує готовими</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Зупинити</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не брати нових станцій; ті, що програмуються, завершити</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Закрити</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Вибрати...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>План (CSV):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>аркуш вікна</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>файл:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Основа:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Інший пристрій...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Порти:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>чекати, доки станція відповість на кабелі</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>питати, коли станцію підключено</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Станції:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Інший пристрій</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Пристрій:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>План</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Таблиці CSV (*.csv);;Усі файли (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Основа</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Файли параметрів (*.dat)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Жодної станції не зачеплено.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>План %1 не прочитано: %2.
%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>План %1 не гаразд:
%2
%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Журнал %1 не прочитано (%2): жодна станція не вважається готовою раніше.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Виберіть план.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Позначте хоча б один порт.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Зупинено.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>чекає на станцію</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>пристрою немає: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>обмін зі станцією</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>чекає, доки станцію від&apos;єднають</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>не відкривається: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>завершив</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2; станцій готово: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Підключено іншу</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Програмувати все одно</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Підключено</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Пропустити</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Завершити</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Флот ще працює. Зупинити його? Станції, що програмуються зараз, буде завершено, і вікно закриється.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Флот ще працює. Зупинити його і вийти? Станції, що програмуються зараз, буде завершено.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>de4::JournalDialog</name>
    <message>
        <source>Журнал</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>пристрій або серійний номер адаптера</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>РРРР-ММ-ДД</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Позначка:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Пристрій:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Дата:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Відкрити на аркуші</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Закрити</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сервер журналу %1 недоступний (%2): це журнал лише цього робочого місця, %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сервер журналу ще не прийняв рядків цього робочого місця: %1; їх тут немає.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Журнал %1 не вдалося прочитати: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Рядків, що не є рядками журналу: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Читаю журнал %1: рядків %2…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>У журналі %1 ще немає рядків.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Рядків: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Рядків: %1 з %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>журнал %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>журнал %1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Рядок журналу %1 не містить образу РПЗУ: на аркуш нічого не покладено.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Образ у рядку журналу %1 не збігається з його записаним SHA-256: рядок змінено після запису, тож його не відкрито.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>de4::JournalModel</name>
    <message>
        <source>програмування</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>зчитування</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>зчитування (резервна копія)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>перевірка</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>так, збігається</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>не збігається: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>так</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Час</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Користувач</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Позначка</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Обмін</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Результат</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Файл</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Адаптер</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>de4::ManualDialog</name>
    <message>
        <source>Довідка de4prog</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>de4::OtherDeviceDialog</name>
    <message>
        <source>Інший пристрій</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Пристрій (послідовний порт або файл):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Огляд...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Пристрій або файл</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Пристрої й файли (*)</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Огляд...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Трасування кожного обміну, файл на обмін (пароль приховано), у теку:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Тека трасувань</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>de4::SheetHistory</name>
    <message>
        <source>рядок журналу</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>значення з порівняння</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>de4::TMainForm</name>
    <message>
        <source>Друкувати картку...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Картку не надруковано.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Журнал...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Флот...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Довідка</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Порівняти з радіостанцією</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Порівняти з файлом...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>відкриттям рядка журналу</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Порівняння з радіостанцією</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
