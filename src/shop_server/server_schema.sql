-- The shop server: every till's records and the shop's stock and member figures as the
-- server counts them. Applied by scripts/shop-server.sh; safe to apply again.
CREATE TABLE IF NOT EXISTS lb_schema (version integer NOT NULL);
INSERT INTO lb_schema (version) SELECT 2 WHERE NOT EXISTS (SELECT 1 FROM lb_schema);

-- One row per entry applied: a resent entry finds its row and changes nothing.
CREATE TABLE IF NOT EXISTS lb_applied (till smallint, origin text, entry bigint,
  applied_at timestamptz DEFAULT now(), PRIMARY KEY (till, origin, entry));

-- The tills' records, with the entry that brought them and their place in it. A sale or
-- stock document is keyed by its till, the till's store (origin) and its number: a till
-- restored from an older backup numbers today's sales again from the backup's count, and
-- both sales under one number happened.
CREATE TABLE IF NOT EXISTS posxsd (id text NOT NULL, xsrq text, czy text, yfje numeric,
  sfje numeric, yhje numeric, xj numeric, xyk numeric, czk numeric, cbje numeric,
  zffs integer, djj numeric, hy text, hymc text,
  till smallint NOT NULL, origin text NOT NULL, entry bigint NOT NULL, line integer NOT NULL,
  PRIMARY KEY (till, origin, id));
CREATE TABLE IF NOT EXISTS lsxssp (xsid text, spid text, spmc text, lbid integer, dj numeric,
  dzl numeric, zje numeric, sl numeric, zhje numeric, czy text, cbj numeric, xsrq text,
  till smallint NOT NULL, origin text NOT NULL, entry bigint NOT NULL, line integer NOT NULL,
  PRIMARY KEY (till, origin, xsid, line));
CREATE TABLE IF NOT EXISTS jhd (id text NOT NULL, jhrq text, ghsname text, yfje numeric,
  sfje numeric, yhje numeric, czy text, bz text,
  till smallint NOT NULL, origin text NOT NULL, entry bigint NOT NULL, line integer NOT NULL,
  PRIMARY KEY (till, origin, id));
CREATE TABLE IF NOT EXISTS jhsp (jhid text, djlx text, spid text, spmc text, lbid integer,
  ggxh text, dw text, sj numeric, dj numeric, sl numeric, zje numeric, ghs text, czy text,
  jhrq text,
  till smallint NOT NULL, origin text NOT NULL, entry bigint NOT NULL, line integer NOT NULL,
  PRIMARY KEY (till, origin, jhid, line));
CREATE TABLE IF NOT EXISTS czxf (hy text, hyid text, hymc text, hydh text, je numeric,
  ss numeric, zs numeric, ye numeric, rq text, crq text, czy text,
  till smallint NOT NULL, origin text NOT NULL, entry bigint NOT NULL, line integer NOT NULL,
  PRIMARY KEY (till, origin, entry, line));
CREATE TABLE IF NOT EXISTS jfdf (hyid text, hymc text, jf integer, ye numeric, rq text, czy text,
  till smallint NOT NULL, origin text NOT NULL, entry bigint NOT NULL, line integer NOT NULL,
  PRIMARY KEY (till, origin, entry, line));
CREATE TABLE IF NOT EXISTS jbbb (czy text, kbdate text, jbdate text, jybs numeric,
  jyje numeric, jyxj numeric, jyylk numeric, xsspsl numeric, xsspje numeric, thspsl numeric,
  thspje numeric, hycz numeric, hyss numeric, hyzs numeric,
  till smallint NOT NULL, origin text NOT NULL, entry bigint NOT NULL, line integer NOT NULL,
  PRIMARY KEY (till, origin, entry, line));

-- The shop's products and members: each entry's effects add to their figures.
CREATE TABLE IF NOT EXISTS spxx (id text PRIMARY KEY, spmc text, lbid integer, dw text,
  ggxh text, sccs text, sj numeric, cbj numeric DEFAULT 0, scjj numeric DEFAULT 0,
  kc numeric DEFAULT 0, jf integer DEFAULT 1, zk integer DEFAULT 1);
CREATE TABLE IF NOT EXISTS hyxx (id text PRIMARY KEY, mc text, xb text, jb text, dh text,
  sr text, jrrq text, dqrq text, zt integer DEFAULT 1, ye numeric DEFAULT 0,
  jf numeric DEFAULT 0, zhje numeric DEFAULT 0, zje numeric DEFAULT 0, mm text DEFAULT '');

-- The rest of the shop's master data, as the tills keep it. A supplier is known by its
-- name; the settings are one row.
CREATE TABLE IF NOT EXISTS hyjbxx (jbid text PRIMARY KEY, jbmc text, zkl numeric);
CREATE TABLE IF NOT EXISTS ghsxx (ghsmc text PRIMARY KEY, lxr text, lxdh text, lxdz text, bz text);
CREATE TABLE IF NOT EXISTS czy (id integer PRIMARY KEY, mc text, zw text, mm text);
CREATE TABLE IF NOT EXISTS prt (lb_one integer PRIMARY KEY DEFAULT 1 CHECK (lb_one = 1), bt1 text,
  bt2 text, foot1 text, foot2 text, zk numeric, jf numeric, dayinji text);

-- Every master-data row carries the number of its last change; a till pulls the rows
-- above the number it has applied. Numbers are taken in commit order: a writer holds the
-- lock from its first change until it commits, so a till that has seen number n has
-- seen every change below it.
CREATE SEQUENCE IF NOT EXISTS lb_change_seq;
-- A removed row (or the old key of a row whose key changed) leaves its key here.
CREATE TABLE IF NOT EXISTS lb_removed (tbl text NOT NULL, key text NOT NULL,
  lb_change bigint NOT NULL, PRIMARY KEY (tbl, key));
CREATE INDEX IF NOT EXISTS lb_removed_change ON lb_removed (lb_change);

CREATE OR REPLACE FUNCTION lb_take_change() RETURNS bigint LANGUAGE plpgsql AS $$
BEGIN
  PERFORM pg_advisory_xact_lock(4851);
  RETURN nextval('lb_change_seq');
END $$;

-- TG_ARGV[0]: the table's key column.
CREATE OR REPLACE FUNCTION lb_number_change() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
  old_key text;
BEGIN
  IF TG_OP <> 'INSERT' THEN
    old_key := to_jsonb(OLD) ->> TG_ARGV[0];
  END IF;
  IF TG_OP = 'DELETE' OR (TG_OP = 'UPDATE' AND old_key IS DISTINCT FROM to_jsonb(NEW) ->> TG_ARGV[0]) THEN
    INSERT INTO lb_removed (tbl, key, lb_change) VALUES (TG_TABLE_NAME, old_key, lb_take_change())
      ON CONFLICT (tbl, key) DO UPDATE SET lb_change = excluded.lb_change;
  END IF;
  IF TG_OP = 'DELETE' THEN
    RETURN OLD;
  END IF;
  NEW.lb_change := lb_take_change();
  RETURN NEW;
END $$;

-- Every statement that writes master data takes the change lock before it locks any row:
-- a writer that locked a row and then waited for the lock held by another that waits for
-- that row would deadlock (a hand-made UPDATE in psql included).
CREATE OR REPLACE FUNCTION lb_lock_changes() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  PERFORM pg_advisory_xact_lock(4851);
  RETURN NULL;
END $$;

-- Wakes the tills listening; a transaction's notices are told once, at its commit.
CREATE OR REPLACE FUNCTION lb_notify_change() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  PERFORM pg_notify('lb_master', '');
  RETURN NULL;
END $$;

DO $$
DECLARE
  master record;
BEGIN
  FOR master IN SELECT * FROM (VALUES ('spxx', 'id'), ('hyxx', 'id'), ('hyjbxx', 'jbid'),
      ('ghsxx', 'ghsmc'), ('czy', 'id'), ('prt', 'lb_one')) AS t (tbl, key) LOOP
    EXECUTE format('ALTER TABLE %I ADD COLUMN IF NOT EXISTS lb_change bigint NOT NULL DEFAULT 0', master.tbl);
    EXECUTE format('CREATE INDEX IF NOT EXISTS %I ON %I (lb_change)', master.tbl || '_change', master.tbl);
    EXECUTE format('CREATE OR REPLACE TRIGGER lb_lock BEFORE INSERT OR UPDATE OR DELETE ON %I '
                   'FOR EACH STATEMENT EXECUTE FUNCTION lb_lock_changes()', master.tbl);
    EXECUTE format('CREATE OR REPLACE TRIGGER lb_number BEFORE INSERT OR UPDATE OR DELETE ON %I '
                   'FOR EACH ROW EXECUTE FUNCTION lb_number_change(%L)', master.tbl, master.key);
    EXECUTE format('CREATE OR REPLACE TRIGGER lb_notify AFTER INSERT OR UPDATE OR DELETE ON %I '
                   'FOR EACH STATEMENT EXECUTE FUNCTION lb_notify_change()', master.tbl);
  END LOOP;
END $$;

-- One row once a till has brought the shop its master data: the first till to join an
-- empty server brings its own, every later one takes the server's.
CREATE TABLE IF NOT EXISTS lb_shop (lb_one integer PRIMARY KEY DEFAULT 1 CHECK (lb_one = 1),
  seeded_by smallint NOT NULL, seeded_at timestamptz NOT NULL DEFAULT now());

-- Stored value taken from (amount < 0) or put on (amount > 0) a member's card on the server
-- at settling or top-up, before the till posts the sale or top-up. The entry that records
-- it carries the key: applying it links this row instead of moving the balance again.
-- A row the till never posted is returned to the card ('returned').
CREATE TABLE IF NOT EXISTS lb_stored_value (key text PRIMARY KEY, till smallint NOT NULL,
  origin text NOT NULL, hy text NOT NULL, amount numeric NOT NULL,
  made timestamptz NOT NULL DEFAULT now(), state text NOT NULL DEFAULT 'taken'
  CHECK (state IN ('taken', 'linked', 'returned')), entry bigint);
CREATE INDEX IF NOT EXISTS lb_stored_value_taken ON lb_stored_value (till, origin) WHERE state = 'taken';

-- Returns against a receipt, from any till: the return's sale and the original it names
-- (by its till, store and number), and what it took back of each of the original's lines.
-- A till returning goods of another till's sale reads here what is left of it.
CREATE TABLE IF NOT EXISTS sale_return (xsid text, original text, original_till smallint,
  original_origin text,
  till smallint NOT NULL, origin text NOT NULL, entry bigint NOT NULL, line integer NOT NULL,
  PRIMARY KEY (till, origin, entry, line));
CREATE INDEX IF NOT EXISTS sale_return_original ON sale_return (original_till, original_origin, original);
CREATE TABLE IF NOT EXISTS returned_line (original text, original_till smallint, original_origin text,
  xsid text, spid text, dj numeric, zje numeric, dzl numeric, sl numeric, zhje numeric,
  till smallint NOT NULL, origin text NOT NULL, entry bigint NOT NULL, line integer NOT NULL,
  PRIMARY KEY (till, origin, entry, line));
CREATE INDEX IF NOT EXISTS returned_line_original ON returned_line (original_till, original_origin, original);

-- A server made by an earlier version now has all of the above.
UPDATE lb_schema SET version = 3;

-- Version 4: the payment methods the shop named beyond cash, bank card and stored value,
-- master data like the rest, and what each sale and each shift took by them.
CREATE TABLE IF NOT EXISTS payment_method (id integer PRIMARY KEY, mc text NOT NULL,
  gives_change integer DEFAULT 0, may_exceed integer DEFAULT 0, sort_order integer DEFAULT 0,
  enabled integer DEFAULT 1, code_prefixes text DEFAULT '', code_lengths text DEFAULT '',
  lb_change bigint NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS payment_method_change ON payment_method (lb_change);
CREATE OR REPLACE TRIGGER lb_lock BEFORE INSERT OR UPDATE OR DELETE ON payment_method
  FOR EACH STATEMENT EXECUTE FUNCTION lb_lock_changes();
CREATE OR REPLACE TRIGGER lb_number BEFORE INSERT OR UPDATE OR DELETE ON payment_method
  FOR EACH ROW EXECUTE FUNCTION lb_number_change('id');
CREATE OR REPLACE TRIGGER lb_notify AFTER INSERT OR UPDATE OR DELETE ON payment_method
  FOR EACH STATEMENT EXECUTE FUNCTION lb_notify_change();
-- What each sale took by those methods, with the entry that brought it.
CREATE TABLE IF NOT EXISTS sale_payment (xsid text, method integer, mc text, amount numeric,
  till smallint NOT NULL, origin text NOT NULL, entry bigint NOT NULL, line integer NOT NULL,
  PRIMARY KEY (till, origin, entry, line));
CREATE INDEX IF NOT EXISTS sale_payment_sale ON sale_payment (till, origin, xsid);
-- Beside each handover: what each of those methods took in the shift.
CREATE TABLE IF NOT EXISTS handover_payment (czy text, jbdate text, method integer, mc text, amount numeric,
  till smallint NOT NULL, origin text NOT NULL, entry bigint NOT NULL, line integer NOT NULL,
  PRIMARY KEY (till, origin, entry, line));
UPDATE lb_schema SET version = 4;

-- The whole-shop reports read a page at a time in their order (time, till, the till's
-- store, the row's key) after the last row read: each filter the reports have drives an
-- index in that order, so a page reads its rows and no others. A member's few sales are
-- found by card or by name.
CREATE INDEX IF NOT EXISTS posxsd_report ON posxsd (xsrq, till, origin, id);
CREATE INDEX IF NOT EXISTS posxsd_czy_report ON posxsd (czy, xsrq, till, origin, id);
CREATE INDEX IF NOT EXISTS posxsd_hy ON posxsd (hy);
CREATE INDEX IF NOT EXISTS posxsd_hymc ON posxsd (hymc);
CREATE INDEX IF NOT EXISTS lsxssp_report ON lsxssp (xsrq, till, origin, xsid, line);
CREATE INDEX IF NOT EXISTS lsxssp_czy_report ON lsxssp (czy, xsrq, till, origin, xsid, line);
CREATE INDEX IF NOT EXISTS lsxssp_spid_report ON lsxssp (spid, xsrq, till, origin, xsid, line);
CREATE INDEX IF NOT EXISTS lsxssp_lbid_report ON lsxssp (lbid, xsrq, till, origin, xsid, line);
CREATE INDEX IF NOT EXISTS jbbb_report ON jbbb (jbdate, till, origin, entry, line);

-- Version 5: the shop's label-scale barcode rules, master data like the products: every till reads
-- the same scales' labels.
CREATE TABLE IF NOT EXISTS label_rule (id integer PRIMARY KEY, prefixes text NOT NULL,
  code_length integer NOT NULL, plu_start integer NOT NULL, plu_length integer NOT NULL,
  value_start integer NOT NULL, value_length integer NOT NULL, value_kind text NOT NULL,
  value_decimals integer NOT NULL, check_digit integer NOT NULL,
  lb_change bigint NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS label_rule_change ON label_rule (lb_change);
CREATE OR REPLACE TRIGGER lb_lock BEFORE INSERT OR UPDATE OR DELETE ON label_rule
  FOR EACH STATEMENT EXECUTE FUNCTION lb_lock_changes();
CREATE OR REPLACE TRIGGER lb_number BEFORE INSERT OR UPDATE OR DELETE ON label_rule
  FOR EACH ROW EXECUTE FUNCTION lb_number_change('id');
CREATE OR REPLACE TRIGGER lb_notify AFTER INSERT OR UPDATE OR DELETE ON label_rule
  FOR EACH STATEMENT EXECUTE FUNCTION lb_notify_change();
UPDATE lb_schema SET version = 5;

-- Version 6: the shop's promotions, master data like the products, every till applying the
-- same; and what each sold line took of one, with the entry that brought it.
CREATE TABLE IF NOT EXISTS promotion (id integer PRIMARY KEY, name text NOT NULL, kind text NOT NULL,
  first_day text NOT NULL, last_day text NOT NULL, from_time text, until_time text,
  weekdays integer NOT NULL DEFAULT 0, coverage text NOT NULL, lbid integer,
  members_only integer NOT NULL DEFAULT 0, member_category text, enabled integer NOT NULL DEFAULT 1,
  price numeric, unit_count integer, free_count integer, threshold numeric, off numeric,
  per_threshold integer NOT NULL DEFAULT 0, products text NOT NULL DEFAULT '',
  lb_change bigint NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS promotion_change ON promotion (lb_change);
CREATE OR REPLACE TRIGGER lb_lock BEFORE INSERT OR UPDATE OR DELETE ON promotion
  FOR EACH STATEMENT EXECUTE FUNCTION lb_lock_changes();
CREATE OR REPLACE TRIGGER lb_number BEFORE INSERT OR UPDATE OR DELETE ON promotion
  FOR EACH ROW EXECUTE FUNCTION lb_number_change('id');
CREATE OR REPLACE TRIGGER lb_notify AFTER INSERT OR UPDATE OR DELETE ON promotion
  FOR EACH STATEMENT EXECUTE FUNCTION lb_notify_change();
CREATE TABLE IF NOT EXISTS promoted_line (xsid text, sale_line integer, promotion integer, name text,
  sl numeric, zhje numeric, saving numeric, xsrq text,
  till smallint NOT NULL, origin text NOT NULL, entry bigint NOT NULL, line integer NOT NULL,
  PRIMARY KEY (till, origin, entry, line));
CREATE INDEX IF NOT EXISTS promoted_line_xsrq ON promoted_line (xsrq, promotion);
UPDATE lb_schema SET version = 6;
