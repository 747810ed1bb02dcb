/*
  Company database: the empty template from which every company database is
  copied. Master data, vouchers with their lines and serial numbers,
  estimates, label list, print templates and the general settings row.

  Run on a new, empty database created with DEFAULT CHARACTER SET WIN1254:
    isql-fb -q -i schema/company.sql /path/DATA.FDB

  The references the program relies on are foreign keys (see "references"
  below), so a row can never point at a stock, voucher, account or warehouse
  that another user has deleted meanwhile, committed or not. The cascades
  the serial numbers need are triggers (see the end of the script).
*/

/* ---------------------------------------------------------------- domains */

CREATE DOMAIN D_TEXT20 AS VARCHAR(20) CHARACTER SET WIN1254 COLLATE PXW_TURK;
CREATE DOMAIN D_TEXT50 AS VARCHAR(50) CHARACTER SET WIN1254 COLLATE PXW_TURK;
CREATE DOMAIN D_TEXT100 AS VARCHAR(100) CHARACTER SET WIN1254 COLLATE PXW_TURK;
CREATE DOMAIN D_TEXT150 AS VARCHAR(150) CHARACTER SET WIN1254 COLLATE PXW_TURK;
CREATE DOMAIN D_TEXT250 AS VARCHAR(250) CHARACTER SET WIN1254 COLLATE PXW_TURK;
CREATE DOMAIN D_TEXT1000 AS VARCHAR(1000) CHARACTER SET WIN1254 COLLATE PXW_TURK;
CREATE DOMAIN D_MEMO AS BLOB SUB_TYPE TEXT CHARACTER SET WIN1254;
CREATE DOMAIN D_PICTURE AS BLOB SUB_TYPE BINARY;
/* Yes/no values are the texts 'True' and 'False'. */
CREATE DOMAIN D_FLAG AS VARCHAR(5) CHARACTER SET WIN1254 COLLATE PXW_TURK;
CREATE DOMAIN D_QUANTITY AS NUMERIC(18,4);
CREATE DOMAIN D_MONEY AS NUMERIC(18,6);
/* Direction: 1 entry (goods in), 2 exit (goods out). */
CREATE DOMAIN D_DIRECTION AS SMALLINT;

/* --------------------------------------------------------- general settings */

CREATE TABLE TANIMLAR (
  ID             INTEGER NOT NULL,
  PARA_ONDALIK   INTEGER,
  MIKTAR_ONDALIK INTEGER,
  DEPO_ID        INTEGER,
  SERINO         D_TEXT50,
  CONSTRAINT PK_TANIMLAR PRIMARY KEY (ID)
);
CREATE SEQUENCE GEN_TANIMLAR_ID;

/* ------------------------------------------------------------- master data */

CREATE TABLE STOK (
  ID           INTEGER NOT NULL,
  STOK_GRUP_ID INTEGER,
  STOK_TIPI    D_TEXT150,
  STOK_KODU    D_TEXT50,
  BARKOD       D_TEXT50,
  URETICI_KODU D_TEXT150,
  STOK_ADI     D_TEXT250,
  MARKA        D_TEXT150,
  MODEL        D_TEXT150,
  URETICI      D_TEXT150,
  BIRIM        D_TEXT50,
  KDV          NUMERIC(18,4),
  ALIS_FIYAT   D_MONEY,
  SATIS_FIYAT  D_MONEY,
  AGIRLIK      D_QUANTITY,
  OZELKOD1     D_TEXT150,
  OZELKOD2     D_TEXT150,
  OZELKOD3     D_TEXT150,
  GOZ          D_TEXT150,
  RAF          D_TEXT150,
  "MINIMUM"    D_QUANTITY,
  MAKSIMUM     D_QUANTITY,
  URUN_RESMI   D_PICTURE,
  NOTLAR       D_MEMO,
  TEST_SAYISI  INTEGER,
  CONSTRAINT PK_STOK PRIMARY KEY (ID)
);
CREATE SEQUENCE GEN_STOK_ID;

/* Extra barcodes of a stock, KATSAYI = units of the stock in one pack. */
CREATE TABLE BARKOD (
  ID      INTEGER NOT NULL,
  STOK_ID INTEGER,
  BARKOD  D_TEXT50,
  BIRIM   D_TEXT50,
  KATSAYI D_QUANTITY,
  CONSTRAINT PK_BARKOD PRIMARY KEY (ID)
);
CREATE SEQUENCE GEN_BARKOD_ID;

/* The two group trees, a top-level group has PR_PARENT -1 (or empty). */
CREATE TABLE STOK_GRUP (
  PR_ID     INTEGER NOT NULL,
  PR_PARENT INTEGER,
  PR_NAME   D_TEXT250,
  CONSTRAINT PK_STOK_GRUP PRIMARY KEY (PR_ID)
);
CREATE SEQUENCE GEN_STOK_GRUP_ID;

CREATE TABLE CARI_GRUP (
  PR_ID     INTEGER NOT NULL,
  PR_PARENT INTEGER,
  PR_NAME   D_TEXT250,
  CONSTRAINT PK_CARI_GRUP PRIMARY KEY (PR_ID)
);
CREATE SEQUENCE GEN_CARI_GRUP_ID;

/* Lookup lists. Stocks keep a copy of the text of BIRIM, MARKA, RAF,
   URETICI and STOK_TIPI, so those texts are no wider than the stock's
   columns. */
CREATE TABLE BIRIM (
  ID    INTEGER NOT NULL,
  BIRIM D_TEXT50,
  CONSTRAINT PK_BIRIM PRIMARY KEY (ID)
);
CREATE SEQUENCE GEN_BIRIM_ID;

CREATE TABLE MARKA (
  ID    INTEGER NOT NULL,
  MARKA D_TEXT150,
  CONSTRAINT PK_MARKA PRIMARY KEY (ID)
);
CREATE SEQUENCE GEN_MARKA_ID;

CREATE TABLE RAF (
  ID  INTEGER NOT NULL,
  RAF D_TEXT150,
  CONSTRAINT PK_RAF PRIMARY KEY (ID)
);
CREATE SEQUENCE GEN_RAF_ID;

CREATE TABLE URETICI (
  ID      INTEGER NOT NULL,
  URETICI D_TEXT150,
  CONSTRAINT PK_URETICI PRIMARY KEY (ID)
);
CREATE SEQUENCE GEN_URETICI_ID;

CREATE TABLE STOK_TIPI (
  ID        INTEGER NOT NULL,
  STOK_TIPI D_TEXT150,
  CONSTRAINT PK_STOK_TIPI PRIMARY KEY (ID)
);
CREATE SEQUENCE GEN_STOK_TIPI_ID;

CREATE TABLE DEPO_TIPI (
  ID        INTEGER NOT NULL,
  DEPO_TIPI D_TEXT150,
  CONSTRAINT PK_DEPO_TIPI PRIMARY KEY (ID)
);
CREATE SEQUENCE GEN_DEPO_TIPI_ID;

CREATE TABLE ISLEM_TIPI (
  ID         INTEGER NOT NULL,
  ISLEM_TIPI D_TEXT150,
  CONSTRAINT PK_ISLEM_TIPI PRIMARY KEY (ID)
);
CREATE SEQUENCE GEN_ISLEM_TIPI_ID;

CREATE TABLE SARF_YERI (
  ID       INTEGER NOT NULL,
  SARFYERI D_TEXT250,
  CONSTRAINT PK_SARF_YERI PRIMARY KEY (ID)
);
CREATE SEQUENCE GEN_SARF_YERI_ID;

CREATE TABLE DEPO (
  ID            INTEGER NOT NULL,
  DEPO_KODU     D_TEXT50,
  DEPO_ADI      D_TEXT250,
  DEPO_TIPI     INTEGER,
  DEPO_KAPASITE NUMERIC(18,4),
  ADRES         D_TEXT250,
  ADRES_DEVAMI  D_TEXT250,
  TELEFON       D_TEXT50,
  FAKS          D_TEXT50,
  IL            D_TEXT100,
  ILCE          D_TEXT100,
  BOLGE         D_TEXT100,
  ULKE          D_TEXT100,
  ACIKLAMA      D_TEXT250,
  CONSTRAINT PK_DEPO PRIMARY KEY (ID)
);
CREATE SEQUENCE GEN_DEPO_ID;

CREATE TABLE CARI (
  ID             INTEGER NOT NULL,
  CARI_GRUP_ID   INTEGER,
  KODU           D_TEXT50,
  UNVANI         D_TEXT250,
  ACIKLAMA       D_MEMO,
  ADRES          D_TEXT250,
  ADRES_DEVAMI   D_TEXT250,
  TELEFON_1      D_TEXT50,
  TELEFON_2      D_TEXT50,
  VERGI_DAIRESI  D_TEXT150,
  VERGI_NO       D_TEXT50,
  RISK_LIMITI    D_MONEY,
  KREDI_LIMITI   D_MONEY,
  INDIRIM_MIKTAR D_MONEY,
  INDIRIM_ORAN   NUMERIC(18,4),
  VADE           INTEGER,
  I_ISIM         D_TEXT250,
  I_ADRES        D_MEMO,
  I_TELEFON_1    D_TEXT50,
  I_TELEFON_2    D_TEXT50,
  I_FAKS         D_TEXT50,
  I_EPOSTA       D_TEXT150,
  I_WEB          D_TEXT150,
  CONSTRAINT PK_CARI PRIMARY KEY (ID)
);
CREATE SEQUENCE GEN_CARI_ID;

/* ------------------------------------------------------------- movements */

/* Voucher header. KESIF_ID names the estimate the voucher ships to
   (exit) or takes back from (entry), empty for ordinary vouchers. */
CREATE TABLE ISLEM (
  ID              INTEGER NOT NULL,
  GIRIS_CIKIS     D_DIRECTION,
  ISLEM_TIPI_ID   INTEGER,
  CARI_ID         INTEGER,
  TARIH           DATE,
  EVRAK_NO        D_TEXT50,
  DEPO_ID         INTEGER,
  NOTLAR          D_MEMO,
  KAYIT_TARIHI    DATE,
  TESLIM_ALAN     D_TEXT250,
  TESLIM_EDEN     D_TEXT250,
  TESLIM_TARIHI   DATE,
  TESLIM_YERI     D_TEXT1000,
  TESLIM_SEKLI    D_TEXT250,
  GONDERIM_TARIHI DATE,
  SARF_ID         INTEGER,
  SAAT            TIME,
  KESIF_ID        INTEGER,
  CONSTRAINT PK_ISLEM PRIMARY KEY (ID)
);
CREATE SEQUENCE GEN_ISLEM_ID;

/* Voucher line. GIRIS, CIKIS and TUTAR are kept by TR_ISLEM_SATIR_BIU. */
CREATE TABLE ISLEM_SATIR (
  ID          INTEGER NOT NULL,
  ISLEM_ID    INTEGER,
  STOK_ID     INTEGER,
  MIKTAR      D_QUANTITY,
  FIYAT       D_MONEY,
  TUTAR       D_MONEY,
  GIRIS_CIKIS D_DIRECTION,
  GIRIS       D_QUANTITY,
  CIKIS       D_QUANTITY,
  DEPO_ID     INTEGER,
  SARF_ID     INTEGER,
  KESIF_ID    INTEGER,
  CONSTRAINT PK_ISLEM_SATIR PRIMARY KEY (ID)
);
CREATE SEQUENCE GEN_ISLEM_SATIR_ID;

/* Serial numbers. An entry row (GIRIS_CIKIS 1) sits on the entry line
   STOK_GIRIS, CIKIS 0 / CIKIS_ID empty while in stock, CIKIS 1 / CIKIS_ID =
   the issuing exit row once issued. An exit row (GIRIS_CIKIS 2) sits on the
   exit line STOK_CIKIS. FIS_ID is the voucher of the row's line. */
CREATE TABLE SERINO (
  ID          INTEGER NOT NULL,
  STOK_ID     INTEGER,
  SERINO      D_TEXT100,
  MIAD        DATE,
  GIRIS_CIKIS D_DIRECTION,
  PARTI_NO    D_TEXT100,
  STOK_GIRIS  INTEGER,
  STOK_CIKIS  INTEGER,
  ACIKLAMA    D_TEXT250,
  CIKIS       SMALLINT,
  CIKIS_ID    INTEGER,
  FIS_ID      INTEGER,
  CONSTRAINT PK_SERINO PRIMARY KEY (ID)
);
CREATE SEQUENCE GEN_SERINO_ID;

/* ------------------------------------------------------------- estimates */

CREATE TABLE KESIF (
  ID                 INTEGER NOT NULL,
  CARI_ID            INTEGER,
  SARF_ID            INTEGER,
  TARIH              DATE,
  PROJE              D_TEXT250,
  BASLANGIC          DATE,
  BITIS              DATE,
  KESIF_GIDILDI      D_FLAG,
  KESIF_MUHSENDISI   D_TEXT250,
  KESIF_GIDIS_TARIHI DATE,
  KESIF_OZET         D_MEMO,
  KESIF_NOT          D_MEMO,
  TEKLIF_NO          D_TEXT50,
  TEKLIF_TARIHI      DATE,
  TEKLIFI_HAZIRLAYAN D_TEXT250,
  SOZLESME_NO        D_TEXT50,
  SOZLESME_TARIHI    DATE,
  SOZLESME_SORUMLUSU D_TEXT250,
  SOZLESME_YERI      D_TEXT250,
  SOZLESME_NOT       D_MEMO,
  SOZLESME_YAPILDI   D_FLAG,
  CONSTRAINT PK_KESIF PRIMARY KEY (ID)
);
CREATE SEQUENCE GEN_KESIF_ID;

CREATE TABLE KESIF_STOK (
  ID       INTEGER NOT NULL,
  KESIF_ID INTEGER,
  STOK_ID  INTEGER,
  ACIKLAMA D_TEXT250,
  SARF_ID  INTEGER,
  MIKTAR   D_QUANTITY,
  CONSTRAINT PK_KESIF_STOK PRIMARY KEY (ID)
);
CREATE SEQUENCE GEN_KESIF_STOK_ID;

/* ---------------------------------------------- label list and templates */

CREATE TABLE BARKOD2 (
  ID           INTEGER NOT NULL,
  STOK_KART_ID INTEGER,
  BASIM_ADEDI  INTEGER,
  OZELALAN1    D_TEXT150,
  OZELALAN2    D_TEXT150,
  OZELALAN3    D_TEXT150,
  CONSTRAINT PK_BARKOD2 PRIMARY KEY (ID)
);
CREATE SEQUENCE GEN_BARKOD2_ID;

/* A new template row is stored before its name and path are typed, so
   neither is declared NOT NULL, the template window checks both. */
CREATE TABLE SABLON (
  ID          INTEGER NOT NULL,
  ACIKLAMA    D_TEXT250,
  DOSYA_YOLU  D_TEXT1000,
  ISLEM_YERI  INTEGER,
  SORGU_GRUP  INTEGER,
  CONSTRAINT PK_SABLON PRIMARY KEY (ID)
);
CREATE SEQUENCE GEN_SABLON_ID;

/* --------------------------------------------------------------- indexes */

/* On-hand sums per stock, voucher lines of a header in key order (the
   lines' statement walks this index instead of every line's key), estimate
   lines. */
CREATE INDEX IX_ISLEM_SATIR_STOK ON ISLEM_SATIR (STOK_ID);
CREATE INDEX IX_ISLEM_SATIR_ISLEM_ID ON ISLEM_SATIR (ISLEM_ID, ID);
CREATE INDEX IX_ISLEM_SATIR_KESIF_STOK ON ISLEM_SATIR (KESIF_ID, STOK_ID);
CREATE INDEX IX_ISLEM_KESIF ON ISLEM (KESIF_ID);
CREATE INDEX IX_ISLEM_TARIH ON ISLEM (TARIH, ID);
/* The stock status lists: a stock's lines of one warehouse or consumption
   place (or of none), and the next warehouse or consumption place in order. */
CREATE INDEX IX_ISLEM_SATIR_STOK_DEPO ON ISLEM_SATIR (STOK_ID, DEPO_ID);
CREATE INDEX IX_ISLEM_SATIR_STOK_SARF ON ISLEM_SATIR (STOK_ID, SARF_ID);
CREATE INDEX IX_ISLEM_SATIR_DEPO ON ISLEM_SATIR (DEPO_ID);
CREATE INDEX IX_ISLEM_SATIR_SARF ON ISLEM_SATIR (SARF_ID);

/* Serial rows of a line (in key order), of a stock, of a voucher, the
   issuing exit row, and the scan by number. */
CREATE INDEX IX_SERINO_GIRIS_ID ON SERINO (STOK_GIRIS, ID);
CREATE INDEX IX_SERINO_CIKIS_SATIR_ID ON SERINO (STOK_CIKIS, ID);
CREATE INDEX IX_SERINO_CIKIS_ID ON SERINO (CIKIS_ID);
CREATE INDEX IX_SERINO_STOK ON SERINO (STOK_ID);
CREATE INDEX IX_SERINO_FIS ON SERINO (FIS_ID);
CREATE INDEX IX_SERINO_SERINO ON SERINO (SERINO);

CREATE INDEX IX_KESIF_STOK_KESIF_STOK ON KESIF_STOK (KESIF_ID, STOK_ID);
CREATE INDEX IX_KESIF_STOK_KESIF_ID ON KESIF_STOK (KESIF_ID, ID);
CREATE INDEX IX_KESIF_TARIH ON KESIF (TARIH, ID);

CREATE INDEX IX_BARKOD_STOK_ID ON BARKOD (STOK_ID, ID);
CREATE INDEX IX_BARKOD_BARKOD ON BARKOD (BARKOD);
CREATE INDEX IX_BARKOD2_STOK ON BARKOD2 (STOK_KART_ID);

CREATE INDEX IX_STOK_BARKOD ON STOK (BARKOD);
CREATE INDEX IX_STOK_GRUP ON STOK (STOK_GRUP_ID);
/* The stock status report walks the stocks in its order, code then name. */
CREATE INDEX IX_STOK_KODU_ADI ON STOK (STOK_KODU, STOK_ADI);
CREATE INDEX IX_CARI_GRUP ON CARI (CARI_GRUP_ID);
CREATE INDEX IX_STOK_GRUP_PARENT ON STOK_GRUP (PR_PARENT);
CREATE INDEX IX_CARI_GRUP_PARENT ON CARI_GRUP (PR_PARENT);

/* The lists order with an explicit COLLATE PXW_TURK, which only an index
   on the same expression serves. */
CREATE INDEX IX_STOK_KODU_TR ON STOK COMPUTED BY (STOK_KODU COLLATE PXW_TURK);
CREATE INDEX IX_STOK_ADI_TR ON STOK COMPUTED BY (STOK_ADI COLLATE PXW_TURK);
CREATE INDEX IX_STOK_MARKA_TR ON STOK COMPUTED BY (MARKA COLLATE PXW_TURK);
CREATE INDEX IX_STOK_MODEL_TR ON STOK COMPUTED BY (MODEL COLLATE PXW_TURK);
CREATE INDEX IX_STOK_OZELKOD1_TR ON STOK COMPUTED BY (OZELKOD1 COLLATE PXW_TURK);
CREATE INDEX IX_STOK_OZELKOD2_TR ON STOK COMPUTED BY (OZELKOD2 COLLATE PXW_TURK);
CREATE INDEX IX_STOK_OZELKOD3_TR ON STOK COMPUTED BY (OZELKOD3 COLLATE PXW_TURK);
CREATE INDEX IX_STOK_BARKOD_TR ON STOK COMPUTED BY (BARKOD COLLATE PXW_TURK);
CREATE INDEX IX_CARI_KODU_TR ON CARI COMPUTED BY (KODU COLLATE PXW_TURK);
CREATE INDEX IX_CARI_UNVANI_TR ON CARI COMPUTED BY (UNVANI COLLATE PXW_TURK);

/* ------------------------------------------------------------ references */

/* What a row points at exists. Checked by the engine against every row
   version, uncommitted ones of other users included: a stock on another
   user's unsaved voucher cannot be deleted, and a line cannot be saved on a
   stock deleted meanwhile. A voucher takes its lines along, an estimate its
   lines, a stock its extra barcodes and its label rows; a deleted account
   leaves its vouchers without one. Stocks on lines, serial rows or
   estimates are not deleted. Warehouses have no key: a voucher started
   without a default warehouse carries the key 0, which names none.
   A company database made before these gets each one when the program opens
   it, once no row breaks it (the rows that do are listed, never deleted). */
ALTER TABLE ISLEM_SATIR ADD CONSTRAINT FK_ISLEM_SATIR_ISLEM FOREIGN KEY (ISLEM_ID) REFERENCES ISLEM (ID) ON DELETE CASCADE;
ALTER TABLE ISLEM_SATIR ADD CONSTRAINT FK_ISLEM_SATIR_STOK FOREIGN KEY (STOK_ID) REFERENCES STOK (ID);
ALTER TABLE ISLEM ADD CONSTRAINT FK_ISLEM_CARI FOREIGN KEY (CARI_ID) REFERENCES CARI (ID) ON DELETE SET NULL;
ALTER TABLE SERINO ADD CONSTRAINT FK_SERINO_STOK FOREIGN KEY (STOK_ID) REFERENCES STOK (ID);
ALTER TABLE KESIF_STOK ADD CONSTRAINT FK_KESIF_STOK_KESIF FOREIGN KEY (KESIF_ID) REFERENCES KESIF (ID) ON DELETE CASCADE;
ALTER TABLE KESIF_STOK ADD CONSTRAINT FK_KESIF_STOK_STOK FOREIGN KEY (STOK_ID) REFERENCES STOK (ID);
ALTER TABLE BARKOD ADD CONSTRAINT FK_BARKOD_STOK FOREIGN KEY (STOK_ID) REFERENCES STOK (ID) ON DELETE CASCADE;
ALTER TABLE BARKOD2 ADD CONSTRAINT FK_BARKOD2_STOK FOREIGN KEY (STOK_KART_ID) REFERENCES STOK (ID) ON DELETE CASCADE;

/* ----------------------------------------------------------------- views */

/*
  One row for each estimate and each stock on its lines.
    MIKTAR       sum of the estimate's lines for the stock
    SARF_ID2     consumption place of the first of those lines
    GIDEN        shipped: CIKIS of the stock's lines on vouchers whose
                 header carries the estimate
    IADE         returned: GIRIS of the same lines
    KALAN        MIKTAR - (GIDEN - IADE), not below 0
    STOK_MEVCUT  on hand over all voucher lines
    IHTIYAC      KALAN - STOK_MEVCUT, not below 0
  The inner query groups the estimate lines and evaluates each correlated
  sum once per group, conditions on KESIF_ID2 and STOK_ID reach the
  KESIF_STOK index, so only the rows asked for are computed.
*/
CREATE VIEW SP_KESIF_STOK (KESIF_ID2, STOK_ID, SARF_ID2, MIKTAR, GIDEN, IADE,
                           KALAN, STOK_MEVCUT, IHTIYAC) AS
SELECT T.KESIF_ID2,
       T.STOK_ID,
       (SELECT F.SARF_ID FROM KESIF_STOK F WHERE F.ID = T.ILK_ID),
       T.MIKTAR,
       T.GIDEN,
       T.IADE,
       CAST(MAXVALUE(T.MIKTAR - T.GIDEN + T.IADE, 0) AS NUMERIC(18,4)),
       T.STOK_MEVCUT,
       CAST(MAXVALUE(MAXVALUE(T.MIKTAR - T.GIDEN + T.IADE, 0) - T.STOK_MEVCUT, 0)
            AS NUMERIC(18,4))
FROM (
  SELECT KS.KESIF_ID AS KESIF_ID2,
         KS.STOK_ID AS STOK_ID,
         MIN(KS.ID) AS ILK_ID,
         CAST(COALESCE(SUM(KS.MIKTAR), 0) AS NUMERIC(18,4)) AS MIKTAR,
         CAST((SELECT COALESCE(SUM(L.CIKIS), 0)
                 FROM ISLEM I JOIN ISLEM_SATIR L ON L.ISLEM_ID = I.ID
                WHERE I.KESIF_ID = KS.KESIF_ID AND L.STOK_ID = KS.STOK_ID)
              AS NUMERIC(18,4)) AS GIDEN,
         CAST((SELECT COALESCE(SUM(L.GIRIS), 0)
                 FROM ISLEM I JOIN ISLEM_SATIR L ON L.ISLEM_ID = I.ID
                WHERE I.KESIF_ID = KS.KESIF_ID AND L.STOK_ID = KS.STOK_ID)
              AS NUMERIC(18,4)) AS IADE,
         CAST((SELECT COALESCE(SUM(L.GIRIS), 0) - COALESCE(SUM(L.CIKIS), 0)
                 FROM ISLEM_SATIR L
                WHERE L.STOK_ID = KS.STOK_ID)
              AS NUMERIC(18,4)) AS STOK_MEVCUT
    FROM KESIF_STOK KS
   GROUP BY KS.KESIF_ID, KS.STOK_ID
) T;

/*
  One row per serial row with its stock, the stock's group, its voucher and
  account, the consumption place of its line (the entry line for entry
  rows, the exit line for exit rows) and the project of the estimate the
  voucher was made from.
*/
CREATE VIEW SP_SERINO (ID, SERINO, MIAD, PARTI_NO, GIRIS_CIKIS, CIKIS, STOK_ID,
                       FIS_ID, STOK_KODU, STOK_ADI, MARKA, MODEL, STOK_GRUBU,
                       TARIH, EVRAK_NO, CARI_UNVAN, SARF_YERI, PROJE) AS
SELECT S.ID, S.SERINO, S.MIAD, S.PARTI_NO, S.GIRIS_CIKIS, S.CIKIS, S.STOK_ID,
       S.FIS_ID, ST.STOK_KODU, ST.STOK_ADI, ST.MARKA, ST.MODEL, G.PR_NAME,
       I.TARIH, I.EVRAK_NO, C.UNVANI, SY.SARFYERI, K.PROJE
  FROM SERINO S
  LEFT JOIN STOK ST ON ST.ID = S.STOK_ID
  LEFT JOIN STOK_GRUP G ON G.PR_ID = ST.STOK_GRUP_ID
  LEFT JOIN ISLEM I ON I.ID = S.FIS_ID
  LEFT JOIN CARI C ON C.ID = I.CARI_ID
  LEFT JOIN KESIF K ON K.ID = I.KESIF_ID
  LEFT JOIN ISLEM_SATIR L
         ON L.ID = CASE WHEN S.GIRIS_CIKIS = 2 THEN S.STOK_CIKIS ELSE S.STOK_GIRIS END
  LEFT JOIN SARF_YERI SY ON SY.ID = L.SARF_ID;

/* -------------------------------------------------------------- triggers */

SET TERM ^ ;

/*
  A line's GIRIS, CIKIS and TUTAR follow from the line itself, whatever the
  storing statement carries: entry lines move MIKTAR in, exit lines move it
  out, any other direction moves nothing, an empty quantity counts as 0.
  TUTAR = MIKTAR x FIYAT rounded to 6 decimals. The direct product of
  NUMERIC(18,4) and NUMERIC(18,6) has scale 10 and overflows 64 bits early
  (1000 x 5000000 already does), so both factors are split into whole and
  fractional parts: every partial product is exact and no larger than the
  result, and only the last one (scale 10, below 1) is rounded.
*/
CREATE TRIGGER TR_ISLEM_SATIR_BIU FOR ISLEM_SATIR
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
  DECLARE VARIABLE QTY NUMERIC(18,4);
  DECLARE VARIABLE PRICE NUMERIC(18,6);
  DECLARE VARIABLE QTY_WHOLE NUMERIC(18,0);
  DECLARE VARIABLE QTY_FRAC NUMERIC(18,4);
  DECLARE VARIABLE PRICE_WHOLE NUMERIC(18,0);
  DECLARE VARIABLE PRICE_FRAC NUMERIC(18,6);
BEGIN
  QTY = COALESCE(NEW.MIKTAR, 0);
  PRICE = COALESCE(NEW.FIYAT, 0);

  IF (NEW.GIRIS_CIKIS = 1) THEN
  BEGIN
    NEW.GIRIS = QTY;
    NEW.CIKIS = 0;
  END
  ELSE IF (NEW.GIRIS_CIKIS = 2) THEN
  BEGIN
    NEW.GIRIS = 0;
    NEW.CIKIS = QTY;
  END
  ELSE
  BEGIN
    NEW.GIRIS = 0;
    NEW.CIKIS = 0;
  END

  QTY_WHOLE = TRUNC(QTY);
  QTY_FRAC = QTY - QTY_WHOLE;
  PRICE_WHOLE = TRUNC(PRICE);
  PRICE_FRAC = PRICE - PRICE_WHOLE;
  NEW.TUTAR = QTY_WHOLE * PRICE_WHOLE
            + QTY_WHOLE * PRICE_FRAC
            + QTY_FRAC * PRICE_WHOLE
            + CAST(QTY_FRAC * PRICE_FRAC AS NUMERIC(18,6));
END^

/* A new entry row is in stock, whatever the storing statement carries. */
CREATE TRIGGER TR_SERINO_BI FOR SERINO
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.GIRIS_CIKIS = 1) THEN
  BEGIN
    NEW.CIKIS = 0;
    NEW.CIKIS_ID = NULL;
  END
END^

/* Deleting an exit row returns the entry row it issued to stock. */
CREATE TRIGGER TR_SERINO_AD FOR SERINO
ACTIVE AFTER DELETE POSITION 0
AS
BEGIN
  IF (OLD.GIRIS_CIKIS = 2) THEN
    UPDATE SERINO SET CIKIS = 0, CIKIS_ID = NULL WHERE CIKIS_ID = OLD.ID;
END^

/* A deleted line takes its serial rows along. Exit rows go through
   TR_SERINO_AD, which puts the items they issued back in stock. */
CREATE TRIGGER TR_ISLEM_SATIR_AD FOR ISLEM_SATIR
ACTIVE AFTER DELETE POSITION 0
AS
BEGIN
  DELETE FROM SERINO WHERE STOK_CIKIS = OLD.ID;
  DELETE FROM SERINO WHERE STOK_GIRIS = OLD.ID;
END^

SET TERM ; ^

/* ----------------------------------------------------------- initial rows */

/* The one general settings row: 2 decimals for money and quantities, no
   default warehouse yet. */
INSERT INTO TANIMLAR (ID, PARA_ONDALIK, MIKTAR_ONDALIK, DEPO_ID, SERINO)
VALUES (NEXT VALUE FOR GEN_TANIMLAR_ID, 2, 2, NULL, NULL);

COMMIT;
