-- The first catalogue of a build's program folder: the bundled demo site on its default port. The demo
-- site's catalogue document carries the same ids, so the updater's first sync replaces these rows with the
-- addresses it serves. Never in a package: any local user could serve that port.

INSERT INTO t_gamelist (ID, GAMENAME, GAMEHINT, GAMETYPE, FILENAME) VALUES
  ('{2329D334-BF9D-495A-84EA-194732B8C411}', '星辰战纪', '角色扮演', 1, ''),
  ('{6477219A-9B0F-4FD8-B6DD-179AA1128C4C}', '龙城霸业', '策略', 1, ''),
  ('{B4048C86-190E-417A-A4AB-21CE1FCA27AB}', 'Velkor玩家社区', '交流', 2, '');

INSERT INTO t_gameurllist (ID, GAMEID, URLNAME, URLHINT, URLVALUE) VALUES
  ('{22D547B5-8368-4F3C-A922-58CA0D8853CE}', '{2329D334-BF9D-495A-84EA-194732B8C411}', '一区 晨曦', '新区',
   'http://127.0.0.1:47810/games/stellar/?zone=1'),
  ('{B39D418A-35DB-4427-8EC1-42B3F1C2DEA5}', '{2329D334-BF9D-495A-84EA-194732B8C411}', '二区 烈焰', '',
   'http://127.0.0.1:47810/games/stellar/portal?zone=2'),
  ('{6966E350-E94E-412D-9D31-D5D97774064E}', '{6477219A-9B0F-4FD8-B6DD-179AA1128C4C}', '双线一区', '',
   'http://127.0.0.1:47810/games/dragon/'),
  ('{AE9C2454-1B93-411D-969D-A78516AC80BD}', '{B4048C86-190E-417A-A4AB-21CE1FCA27AB}', '广场', '',
   'http://127.0.0.1:47810/games/plaza/');
