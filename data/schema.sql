-- The delivered database "MultOpenApp.dat". The programs never create or alter this schema; the build
-- makes the file from this script and initial.sql.
--
-- GAMETYPE and opentime carry integer affinity: the updater binds the category as text from the server's
-- document while the shell selects with an integer, and only integer affinity makes '2' equal 2.
-- The catalogue is read with "select *", so the column order of t_gamelist and t_gameurllist is fixed.

CREATE TABLE t_base (
  basename  TEXT PRIMARY KEY NOT NULL,
  BASEVALUE TEXT
);

CREATE TABLE t_gamelist (
  ID       TEXT PRIMARY KEY NOT NULL,
  GAMENAME TEXT,
  GAMEHINT TEXT,
  GAMETYPE INTEGER,
  FILENAME TEXT
);
CREATE INDEX ix_gamelist_type_name ON t_gamelist (GAMETYPE, GAMENAME);

CREATE TABLE t_gameurllist (
  ID       TEXT PRIMARY KEY NOT NULL,
  GAMEID   TEXT,
  URLNAME  TEXT,
  URLHINT  TEXT,
  URLVALUE TEXT
);
CREATE INDEX ix_gameurllist_game ON t_gameurllist (GAMEID, URLNAME);

CREATE TABLE t_usermanage (
  ID        TEXT PRIMARY KEY NOT NULL,
  URLID     TEXT,
  USERNAME  TEXT,
  CACHEPATH TEXT,
  PASSWORD  TEXT
);
CREATE INDEX ix_usermanage_url ON t_usermanage (URLID);

-- GAMEURLID holds the owning account's id (t_usermanage.ID), not an address id.
CREATE TABLE t_userinfotable (
  GAMEURLID TEXT,
  ELENAME   TEXT,
  ELEVALUE  TEXT,
  ID        TEXT PRIMARY KEY NOT NULL
);
CREATE INDEX ix_userinfotable_account ON t_userinfotable (GAMEURLID);

CREATE TABLE t_history (
  value     TEXT,
  gameurlid TEXT,
  opentime  INTEGER,
  ID        TEXT PRIMARY KEY NOT NULL
);
CREATE INDEX ix_history_address ON t_history (gameurlid);
-- The history tree reads only the last week's days.
CREATE INDEX ix_history_day ON t_history (opentime);

-- The history as shown: only entries whose address still exists. ID is the address id.
CREATE VIEW v_history AS
  SELECT h.gameurlid AS ID,
         u.GAMEID    AS GAMEID,
         h.value     AS VALUE,
         u.URLHINT   AS URLHINT,
         u.URLVALUE  AS URLVALUE,
         h.opentime  AS opentime
    FROM t_history AS h
    JOIN t_gameurllist AS u ON u.ID = h.gameurlid;
