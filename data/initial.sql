-- The rows every delivered database starts with: the close-button setting (ask each time). A package
-- delivers these alone; its catalogue comes from the maker's catalogue document at the first sync.

INSERT INTO t_base (basename, BASEVALUE) VALUES ('CLOSETYPE', '-1');
