-- The shipped empty database. The program reads and writes rows only; it never changes this schema.
-- Date-times are local time text 'YYYY-MM-DD HH:MM:SS', so BETWEEN and ORDER BY work on them.
PRAGMA journal_mode = WAL;

CREATE TABLE tb_zn (
  id_zn INTEGER PRIMARY KEY AUTOINCREMENT,
  zn    VARCHAR(20),
  ip    VARCHAR(20),
  pass  VARCHAR(200),  -- protected form of a password of up to 20 characters
  inf   VARCHAR(255)
);

CREATE TABLE tb_z (
  id_zn INTEGER PRIMARY KEY AUTOINCREMENT,
  zn     VARCHAR(255),
  z      INTEGER,
  data_z DATETIME,
  NChk   INTEGER,
  NRet   INTEGER,
  STax0  VARCHAR(20),
  STax1  VARCHAR(20),
  STax2  VARCHAR(20),
  STax3  VARCHAR(20),
  STax4  VARCHAR(20),
  SRet0  VARCHAR(20),
  SRet1  VARCHAR(20),
  SRet2  VARCHAR(20),
  SRet3  VARCHAR(20),
  SRet4  VARCHAR(20)
);
CREATE INDEX ix_z_zn_z ON tb_z (zn, z);

CREATE TABLE tb_ch (
  id_ch   INTEGER PRIMARY KEY AUTOINCREMENT,
  di_chek INTEGER,
  type_ch VARCHAR(20),
  data_ch DATETIME,
  z       INTEGER,
  sum_ch  VARCHAR(20),
  sum_ch2 VARCHAR(20),
  sum_ch3 VARCHAR(20),
  sum_ch4 VARCHAR(20),
  sum_ch5 VARCHAR(20),
  zn      VARCHAR(20)
);
CREATE INDEX ix_ch_zn_z ON tb_ch (zn, z);
CREATE INDEX ix_ch_zn_di ON tb_ch (zn, di_chek);

CREATE TABLE tb_pr (
  pr       INTEGER PRIMARY KEY AUTOINCREMENT,
  di_pr    DOUBLE,
  di_chek  INTEGER,
  data_pr  DATETIME,
  code_pr  VARCHAR(32),
  name_pr  VARCHAR(32),
  qty_pr   DOUBLE,
  price_pr DOUBLE,
  sum_pr   DOUBLE,
  tax_pr   VARCHAR(32),
  zn       VARCHAR(20)
);
CREATE INDEX ix_pr_zn_di ON tb_pr (zn, di_chek);
CREATE INDEX ix_pr_name ON tb_pr (name_pr);

-- The reference tables carry a key of their own so that grid edits reach exactly one row.
CREATE TABLE tb_k (
  id_k    INTEGER PRIMARY KEY,
  name_pr VARCHAR(30),
  type    VARCHAR(30),
  kf      DOUBLE
);
CREATE INDEX ix_k_name ON tb_k (name_pr);

CREATE TABLE tb_type (
  id_type INTEGER PRIMARY KEY,
  type    VARCHAR(255)
);

CREATE TABLE tb_kf (
  id_kf INTEGER PRIMARY KEY,
  kf    DOUBLE
);
