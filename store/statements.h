#pragma once

// Every statement the programs run against the database, in one place. Outside values always travel as
// bound parameters ("?", 1-based); no statement is put together from data.
namespace playdock::store::sql {

// Catalogue: games and addresses.
inline constexpr const char* kSelectGamesOfCategory =
    "Select * From MAIN.[t_gamelist] WHERE GAMETYPE=?  ORDER BY GAMENAME Limit 1000";
inline constexpr const char* kSelectAddressesOfGame =
    "Select * From MAIN.[t_gameurllist] WHERE GAMEID=? ORDER BY URLNAME Limit 1000";
inline constexpr const char* kInsertGame =
    "insert into MAIN.[t_gamelist] (GAMENAME,GAMEHINT,GAMETYPE,ID) values (?,?,?,?);";
inline constexpr const char* kInsertAddress =
    "insert into MAIN.[t_gameurllist] (GAMEID,URLNAME,URLHINT,URLVALUE,ID) VALUES (?,?,?,?,?);";
inline constexpr const char* kRenameGame = "update t_gamelist set gamename=? where id=?";
inline constexpr const char* kUpdateAddress = "update t_gameurllist set urlvalue=?,urlname=? where id=?";
inline constexpr const char* kDeleteAddress = "delete from  t_gameurllist where id=?";
inline constexpr const char* kDeleteAccountsOfAddress = "delete from t_usermanage where urlid=?";
inline constexpr const char* kDeleteAddressesOfGame = "delete from  t_gameurllist where gameid=?";
inline constexpr const char* kDeleteGame = "delete From t_gamelist where id=?";
inline constexpr const char* kSelectAddressValue = "Select URLVALUE From t_gameurllist where id=?";
inline constexpr const char* kCountAddress = "Select count(*) From t_gameurllist where id=?";
inline constexpr const char* kSelectGameNamesOfCategory =
    "Select GAMENAME,ID From t_gamelist where gametype=?";

// What goes with a deleted address or game: its accounts and their captured fields, and the profile
// folders no remaining account uses.
inline constexpr const char* kSelectCachePathsOfAddress = "Select CACHEPATH From t_usermanage where urlid=?";
inline constexpr const char* kSelectCachePathsOfGame =
    "Select CACHEPATH From t_usermanage where urlid in (select ID from t_gameurllist where gameid=?)";
inline constexpr const char* kDeleteAccountFieldsOfAddress =
    "delete from t_userinfotable where gameurlid in (select ID from t_usermanage where urlid=?)";
inline constexpr const char* kDeleteAccountFieldsOfGame =
    "delete from t_userinfotable where gameurlid in (select ID from t_usermanage where urlid in "
    "(select ID from t_gameurllist where gameid=?))";
inline constexpr const char* kDeleteAccountsOfGame =
    "delete from t_usermanage where urlid in (select ID from t_gameurllist where gameid=?)";
// Every setting row of the accounts of an address or of a game (t_base rows named by a prefix and the
// account's id: kBackgroundRunPrefix and the others below).
#define PLAYDOCK_ACCOUNT_SETTING_NAMES                                                                  \
  "(select k.prefix||a.ID from t_usermanage as a, (select 'BACKGROUNDRUN:' as prefix union all select " \
  "'ACCOUNTPROXY:' union all select 'ACCOUNTORIGIN:' union all select 'AUTOLOGIN:' union all select "   \
  "'LOGINSTEPS:') as k where "
inline constexpr const char* kDeleteAccountSettingsOfAddress =
    "delete from t_base where basename in " PLAYDOCK_ACCOUNT_SETTING_NAMES "a.urlid=?)";
inline constexpr const char* kDeleteAccountSettingsOfGame =
    "delete from t_base where basename in " PLAYDOCK_ACCOUNT_SETTING_NAMES
    "a.urlid in (select ID from t_gameurllist where gameid=?))";
#undef PLAYDOCK_ACCOUNT_SETTING_NAMES
inline constexpr const char* kCountAccountsOfCachePath =
    "Select count(*) From t_usermanage where CACHEPATH=?";

// Accounts and their captured login fields.
inline constexpr const char* kSelectAccountsOfAddress =
    "Select ID,URLID,USERNAME,CACHEPATH,PASSWORD From MAIN.[t_usermanage] Where URLID=? Limit 1000";
inline constexpr const char* kSelectAccountOfAddress =
    "Select ID,URLID,USERNAME,CACHEPATH,PASSWORD From MAIN.[t_usermanage] Where URLID=? and ID=?";
inline constexpr const char* kInsertAccount =
    "insert into MAIN.[t_usermanage] (URLID,USERNAME,CACHEPATH,PASSWORD,ID) VALUES (?,?,?,?,?);";
inline constexpr const char* kInsertAccountField =
    "insert into MAIN.[t_userinfotable] (GAMEURLID,ELENAME,ELEVALUE,ID) VALUES (?,?,?,?);";
inline constexpr const char* kDeleteAccountFields = "delete from t_userinfotable where gameurlid=?;";
inline constexpr const char* kDeleteAccount = "delete from t_usermanage where id=?;";
inline constexpr const char* kSelectAccountFields =
    "Select ELENAME,ELEVALUE From t_userinfotable where gameurlid=?;";
inline constexpr const char* kSelectAccountFieldsWithIds =
    "Select ELENAME,ELEVALUE,ID From t_userinfotable where gameurlid=?;";
inline constexpr const char* kSelectAccountNamesWithValuePrefix =
    "Select distinct u.USERNAME From t_usermanage as u join t_userinfotable as f on f.GAMEURLID = u.ID "
    "where substr(f.ELEVALUE, 1, length(?1)) = ?1 order by u.USERNAME";
inline constexpr const char* kUpdateAccountFieldValue = "update t_userinfotable set ELEVALUE=? where ID=?;";
// An account whose pages run on at full speed while hidden has a t_base row named after it: the delivered
// schema has no column for it, and the programs never alter that schema.
inline constexpr const char* kBackgroundRunPrefix = "BACKGROUNDRUN:";
// An account's network route: a t_base row of this prefix and the account's id.
inline constexpr const char* kAccountProxyPrefix = "ACCOUNTPROXY:";
// The origin of the page its login was captured on; an account saved before has none (its address's).
inline constexpr const char* kAccountOriginPrefix = "ACCOUNTORIGIN:";
// "1" where the login form is sent once it is filled in ("自动登录").
inline constexpr const char* kAutoLoginPrefix = "AUTOLOGIN:";
// How many fields each page of a login in steps fills, in field order ("1,1"); none for one page.
inline constexpr const char* kLoginStepsPrefix = "LOGINSTEPS:";
inline constexpr const char* kDeleteBaseValue = "delete from t_base where basename=?";

// Open history. The day queries select whole day numbers: a day N days before today is today minus N, so
// the day index finds the last week's rows without reading older ones. The week shows its latest days first.
inline constexpr const char* kDeleteHistoryOfAddress = "delete from t_history where gameurlid=?;";
inline constexpr const char* kInsertHistory =
    "insert into t_history (value,gameurlid,opentime,ID) values (?,?,?,?);";
inline constexpr const char* kClearHistory = "delete from t_history;";
inline constexpr const char* kSelectHistoryOfDay =
    "Select ID,GAMEID,VALUE,URLHINT,URLVALUE From v_history where opentime=?";
inline constexpr const char* kSelectHistoryOfEarlierDays =
    "Select ID,GAMEID,VALUE,URLHINT,URLVALUE From v_history where opentime between ? and ? order by opentime "
    "desc";

// The one stored setting.
inline constexpr const char* kSelectCloseType = "Select BASEVALUE From t_base where basename='CLOSETYPE'";
inline constexpr const char* kUpdateCloseType = "update t_base set BASEVALUE=? where basename='CLOSETYPE'";
inline constexpr const char* kSelectBaseValue = "Select BASEVALUE From t_base where basename=?";
inline constexpr const char* kWriteBaseValue =
    "insert or replace into t_base (basename, BASEVALUE) values (?,?)";

// The tabs open when the program last ran, one t_base row each in order ("SESSIONTAB:0000" on), each a JSON
// object; the delivered schema has no table for them. Whole sessions are replaced in one transaction.
inline constexpr const char* kSessionTabPrefix = "SESSIONTAB:";
inline constexpr const char* kSelectSessionTabs =
    "Select basename,BASEVALUE From t_base where substr(basename,1,11)='SESSIONTAB:' order by "
    "length(basename), "
    "basename";
inline constexpr const char* kDeleteSessionTabs =
    "delete from t_base where substr(basename,1,11)='SESSIONTAB:'";

// Catalogue rows replaced from the maker's catalogue document by the updater.
inline constexpr const char* kDeleteServerGame = "delete from t_gamelist WHERE ID=?";
inline constexpr const char* kInsertServerGame =
    "INSERT INTO T_GAMELIST (ID,GAMENAME,GAMEHINT,GAMETYPE,FILENAME) VALUES (?,?,?,?,?)";
inline constexpr const char* kDeleteServerAddress = "delete from t_gameurllist WHERE ID=?";
inline constexpr const char* kInsertServerAddress =
    "INSERT INTO T_GAMEURLLIST (ID,URLNAME,URLHINT,URLVALUE,GAMEID) VALUES (?,?,?,?,?)";

}  // namespace playdock::store::sql
