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
-- Version 6: each till its own login. The shop's tables and functions belong to the role that applies
-- this file (the shop's owner, which no till logs in as); every till's login is a member of
-- lbpos_tills, made by scripts/shop-server.sh --add-till. A till reads what it reads and
-- writes the master tables through the server-first path; its records, lb_applied and
-- stored value it writes only through the SECURITY DEFINER functions below, which take
-- the till's number from its login and check every entry against its kind.
DO $$
BEGIN
  IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'lbpos_tills') THEN
    CREATE ROLE lbpos_tills NOLOGIN;
  END IF;
END $$;

-- Each till's login role and its number.
CREATE TABLE IF NOT EXISTS lb_till (till smallint PRIMARY KEY CHECK (till BETWEEN 1 AND 99),
  role name NOT NULL UNIQUE);
-- The stores that have sent under a till number: the first holds it; a store restored from
-- a backup follows the store it was restored over (it names that store's origins).
CREATE TABLE IF NOT EXISTS lb_till_origin (till smallint NOT NULL, origin text NOT NULL,
  since timestamptz NOT NULL DEFAULT now(), PRIMARY KEY (till, origin));
-- A server made before holds every store that has sent already.
INSERT INTO lb_till_origin (till, origin) SELECT DISTINCT till, origin FROM lb_applied
  ON CONFLICT DO NOTHING;

-- The record tables each kind of entry writes, and the figures its effects may change:
-- a sale the stock, the member's points and (when no stored value was taken on the
-- server) the card's balance; a top-up the balance; a stock document the stock and the
-- cost prices. Never a price, a name or a password.
CREATE TABLE IF NOT EXISTS lb_entry_kind (kind text NOT NULL, tbl text NOT NULL, PRIMARY KEY (kind, tbl));
INSERT INTO lb_entry_kind VALUES ('sale', 'posxsd'), ('sale', 'lsxssp'), ('sale', 'sale_return'),
  ('sale', 'returned_line'), ('stock', 'jhd'), ('stock', 'jhsp'), ('top_up', 'czxf'), ('points', 'jfdf'),
  ('handover', 'jbbb'), ('sale', 'sale_payment'), ('handover', 'handover_payment') ON CONFLICT DO NOTHING;
CREATE TABLE IF NOT EXISTS lb_entry_effect (kind text NOT NULL, tbl text NOT NULL, col text NOT NULL,
  how text NOT NULL CHECK (how IN ('add', 'set')), unlinked_only boolean NOT NULL DEFAULT false,
  PRIMARY KEY (kind, tbl, col, how));
INSERT INTO lb_entry_effect VALUES ('sale', 'spxx', 'kc', 'add', false), ('sale', 'hyxx', 'ye', 'add', false),
  ('sale', 'hyxx', 'zhje', 'add', true), ('sale', 'hyxx', 'jf', 'set', false),
  ('stock', 'spxx', 'kc', 'add', false), ('stock', 'spxx', 'cbj', 'set', false),
  ('stock', 'spxx', 'scjj', 'set', false), ('top_up', 'hyxx', 'zhje', 'add', true),
  ('points', 'hyxx', 'ye', 'add', false) ON CONFLICT DO NOTHING;

-- The master tables' triggers write the change numbers and removals as the owner: a till
-- has no right to either.
ALTER FUNCTION lb_take_change() SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp;
ALTER FUNCTION lb_number_change() SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp;

-- The till a session writes as: a till's login is its own number, and an install.ini that
-- says another is told so. The owner or a superuser (an administrator's psql) names it.
-- Refusals carry SQLSTATEs of class LB: the till shows their text as it is.
CREATE OR REPLACE FUNCTION lb_session_till(p_till integer) RETURNS smallint LANGUAGE plpgsql
  STABLE SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  own smallint;
BEGIN
  SELECT till INTO own FROM lb_till WHERE role = session_user;
  IF FOUND THEN
    IF p_till IS DISTINCT FROM own THEN
      RAISE EXCEPTION USING ERRCODE = 'LB001', MESSAGE = format(
        'install.ini 中 [server] 的 till=%s，但用户“%s”是收银台 %s 的登录：请把 till 改成 %s，或换成收银台 %s 的 user 和 password',
        p_till, session_user, own, own, p_till);
    END IF;
    RETURN own;
  END IF;
  IF pg_has_role(session_user, current_user, 'MEMBER') AND p_till BETWEEN 1 AND 99 THEN
    RETURN p_till;
  END IF;
  RAISE EXCEPTION USING ERRCODE = 'LB002', MESSAGE = format(
    '用户“%s”不是收银台的登录：请在服务器上运行 shop-server.sh --add-till %s，把打印的几行贴进 install.ini',
    session_user, p_till);
END $$;

-- A store sending under a till number: the first one holds it, a store restored over one
-- of its stores (p_before: the origins the store had before) follows it, any other is
-- refused and its entries wait.
CREATE OR REPLACE FUNCTION lb_claim_till(p_till smallint, p_origin text, p_before text[]) RETURNS void
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
  IF p_origin IS NULL OR p_origin !~ '^[0-9a-f]{32}$' THEN
    RAISE EXCEPTION USING ERRCODE = 'LB003', MESSAGE = '本机记录的来源编号不对，无法上传';
  END IF;
  IF EXISTS (SELECT FROM lb_till_origin WHERE till = p_till AND origin = p_origin) THEN
    RETURN;
  END IF;
  -- Two claims of one number at the same moment: one after the other, and the later one
  -- sees what the earlier committed (this store's own upload and stored value, often).
  PERFORM pg_advisory_xact_lock(4852, p_till);
  IF EXISTS (SELECT FROM lb_till_origin WHERE till = p_till AND origin = p_origin) THEN
    RETURN;
  END IF;
  IF NOT EXISTS (SELECT FROM lb_till_origin WHERE till = p_till)
     OR EXISTS (SELECT FROM lb_till_origin WHERE till = p_till AND origin = ANY (COALESCE(p_before, '{}'))) THEN
    INSERT INTO lb_till_origin (till, origin) VALUES (p_till, p_origin) ON CONFLICT DO NOTHING;
    RETURN;
  END IF;
  RAISE EXCEPTION USING ERRCODE = 'LB004', MESSAGE = format(
    '收银台号 %s 已被另一台收银机使用，本机的记录先留着不上传：请在服务器上运行 shop-server.sh --add-till 加一个没人用的收银台号，把它打印的几行换进本机 install.ini 的 [server]',
    p_till);
END $$;

-- One row per effect value of the entries: the entry's place and id, its kind, whether it
-- carries stored value taken on the server, and the table, key, add or set, column, value.
CREATE OR REPLACE FUNCTION lb_entry_effects(p_entries jsonb) RETURNS TABLE (n bigint, m bigint, entry bigint,
  kind text, linked boolean, tbl text, key text, how text, col text, val text)
  LANGUAGE sql IMMUTABLE SET search_path = pg_catalog, public, pg_temp AS $$
  SELECT e.n, f.m, (e.v ->> 'id')::bigint, e.v -> 'entry' ->> 'kind', (e.v -> 'entry') ? 'stored_value',
         f.v ->> 'table', f.v ->> 'key', h.how, c.key, c.value #>> '{}'
  FROM jsonb_array_elements(p_entries) WITH ORDINALITY AS e (v, n)
  CROSS JOIN LATERAL jsonb_array_elements(COALESCE(e.v -> 'entry' -> 'effects', '[]')) WITH ORDINALITY AS f (v, m)
  CROSS JOIN (VALUES ('add'), ('set')) AS h (how)
  CROSS JOIN LATERAL jsonb_each(COALESCE(f.v -> h.how, '{}')) AS c
$$;

-- Links the stored value the entries carry to the rows this till took: the row must be
-- this till's (of this store or the one it was restored over), for the same member and
-- amount, not linked before. A row returned meanwhile puts its amount back as it is linked,
-- so that the value counts once.
CREATE OR REPLACE FUNCTION lb_link_stored_value(p_till smallint, p_origins text[], p_entries jsonb) RETURNS void
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  wanted record;
  taken lb_stored_value;
BEGIN
  FOR wanted IN SELECT (e ->> 'id')::bigint AS entry, e -> 'entry' -> 'stored_value' ->> 'key' AS key,
                       e -> 'entry' -> 'stored_value' ->> 'member' AS member,
                       (e -> 'entry' -> 'stored_value' ->> 'amount')::numeric AS amount
                FROM jsonb_array_elements(p_entries) AS e WHERE (e -> 'entry') ? 'stored_value' LOOP
    SELECT * INTO taken FROM lb_stored_value WHERE lb_stored_value.key = wanted.key FOR UPDATE;
    IF NOT FOUND OR taken.till <> p_till OR NOT taken.origin = ANY (p_origins) OR taken.hy <> wanted.member
       OR taken.amount <> wanted.amount OR taken.state = 'linked' THEN
      RAISE EXCEPTION USING ERRCODE = 'LB005', MESSAGE = format(
        '待上传记录 %s 无法上传（储值编号 %s 不是本收银台为这张卡取的，或已经用过）', wanted.entry, wanted.key);
    END IF;
    IF taken.state = 'returned' THEN
      UPDATE hyxx SET zhje = COALESCE(zhje, 0) + taken.amount WHERE id = taken.hy;
    END IF;
    UPDATE lb_stored_value SET state = 'linked', entry = wanted.entry WHERE lb_stored_value.key = wanted.key;
  END LOOP;
END $$;

-- Applies a batch of one till's entries ([{"id": n, "entry": payload}, ...]) inside the
-- caller's transaction: each is recorded in lb_applied first and only the new ones bring
-- their rows, stored value and effects. Returns the new entries' ids. An entry that
-- does not fit its kind refuses the whole batch: nothing of it stays.
CREATE OR REPLACE FUNCTION lb_apply_entries(p_till integer, p_origin text, p_before text[], p_entries jsonb)
  RETURNS SETOF bigint LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_till smallint := lb_session_till(p_till);
  fresh bigint[];
  entries jsonb;
  misfit record;
  target record;
BEGIN
  PERFORM lb_claim_till(v_till, p_origin, p_before);
  WITH recorded AS (INSERT INTO lb_applied (till, origin, entry)
                    SELECT v_till, p_origin, (e ->> 'id')::bigint FROM jsonb_array_elements(p_entries) AS e
                    ON CONFLICT DO NOTHING RETURNING lb_applied.entry)
  SELECT array_agg(recorded.entry) INTO fresh FROM recorded;
  IF fresh IS NULL THEN
    RETURN;
  END IF;
  SELECT jsonb_agg(e) INTO entries FROM jsonb_array_elements(p_entries) AS e WHERE (e ->> 'id')::bigint = ANY (fresh);

  SELECT (e ->> 'id') AS entry, r.key AS tbl INTO misfit
  FROM jsonb_array_elements(entries) AS e CROSS JOIN LATERAL jsonb_each(COALESCE(e -> 'entry' -> 'rows', '{}')) AS r
  WHERE NOT EXISTS (SELECT FROM lb_entry_kind k WHERE k.kind = e -> 'entry' ->> 'kind' AND k.tbl = r.key) LIMIT 1;
  IF FOUND THEN
    RAISE EXCEPTION USING ERRCODE = 'LB006', MESSAGE = format('待上传记录 %s 无法上传（这种记录不写 %s 表）', misfit.entry, misfit.tbl);
  END IF;
  SELECT x.entry, x.tbl, x.col INTO misfit FROM lb_entry_effects(entries) AS x
  WHERE NOT EXISTS (SELECT FROM lb_entry_effect a WHERE a.kind = x.kind AND a.tbl = x.tbl AND a.col = x.col
                    AND a.how = x.how AND NOT (a.unlinked_only AND x.linked)) LIMIT 1;
  IF FOUND THEN
    RAISE EXCEPTION USING ERRCODE = 'LB006', MESSAGE = format('待上传记录 %s 无法上传（这种记录不能改 %s.%s）', misfit.entry, misfit.tbl, misfit.col);
  END IF;

  -- The shop's change lock before any member or product row, as every writer takes it.
  PERFORM lb_take_change();
  FOR target IN SELECT DISTINCT r.key AS tbl FROM jsonb_array_elements(entries) AS e
                CROSS JOIN LATERAL jsonb_each(e -> 'entry' -> 'rows') AS r LOOP
    EXECUTE format('INSERT INTO %1$I SELECT r.* FROM jsonb_array_elements($1) AS e'
                   ' CROSS JOIN LATERAL jsonb_array_elements(e -> ''entry'' -> ''rows'' -> %1$L) WITH ORDINALITY AS x (v, line)'
                   ' CROSS JOIN LATERAL jsonb_populate_record(NULL::%1$I, x.v || jsonb_build_object(''till'', $2,'
                   ' ''origin'', $3, ''entry'', e -> ''id'', ''line'', x.line)) AS r', target.tbl)
      USING entries, v_till, p_origin;
  END LOOP;
  PERFORM lb_link_stored_value(v_till, p_origin || COALESCE(p_before, '{}'), entries);
  -- One statement per figure: the adds summed, the last value set kept.
  FOR target IN SELECT DISTINCT x.tbl, x.col, x.how, format_type(a.atttypid, a.atttypmod) AS type
                FROM lb_entry_effects(entries) AS x
                JOIN pg_attribute a ON a.attrelid = x.tbl::regclass AND a.attname = x.col ORDER BY 1, 2, 3 LOOP
    IF target.how = 'add' THEN
      EXECUTE format('UPDATE %1$I AS t SET %2$I = COALESCE(t.%2$I, 0) + s.v FROM (SELECT key, sum(val::numeric) AS v'
                     ' FROM lb_entry_effects($1) WHERE tbl = %1$L AND col = %2$L AND how = ''add'' GROUP BY key) AS s'
                     ' WHERE t.id = s.key', target.tbl, target.col) USING entries;
    ELSE
      EXECUTE format('UPDATE %1$I AS t SET %2$I = s.v::%3$s FROM (SELECT DISTINCT ON (key) key, val AS v'
                     ' FROM lb_entry_effects($1) WHERE tbl = %1$L AND col = %2$L AND how = ''set'' ORDER BY key, n DESC, m DESC) AS s'
                     ' WHERE t.id = s.key', target.tbl, target.col, target.type) USING entries;
    END IF;
  END LOOP;
  RETURN QUERY SELECT unnest(fresh);
END $$;

-- Stored value taken from (p_amount < 0) or put on a card ahead of a posting, under the
-- key the entry will carry; the balance after, or NULL when a take finds too little or no
-- such member.
CREATE OR REPLACE FUNCTION lb_move_stored_value(p_till integer, p_origin text, p_before text[], p_key text,
  p_member text, p_amount numeric) RETURNS text
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_till smallint := lb_session_till(p_till);
  balance numeric;
BEGIN
  PERFORM lb_claim_till(v_till, p_origin, p_before);
  IF p_key IS NULL OR p_key !~ '^[0-9a-fA-F]{32}$' THEN
    RAISE EXCEPTION USING ERRCODE = 'LB005', MESSAGE = '储值编号不对';
  END IF;
  PERFORM lb_take_change();
  -- A take must find the whole amount on the card: under concurrent takes PostgreSQL
  -- checks the condition again on the row the earlier take left.
  UPDATE hyxx SET zhje = COALESCE(zhje, 0) + p_amount
    WHERE id = p_member AND (p_amount >= 0 OR COALESCE(zhje, 0) + p_amount >= 0) RETURNING zhje INTO balance;
  IF NOT FOUND THEN
    RETURN NULL;
  END IF;
  INSERT INTO lb_stored_value (key, till, origin, hy, amount) VALUES (p_key, v_till, p_origin, p_member, p_amount);
  RETURN balance::text;
END $$;

-- A row this till's store took and never posted goes back to the card; false when it is
-- not 'taken' (returned already, or linked by an entry).
CREATE OR REPLACE FUNCTION lb_return_stored_value(p_till integer, p_origin text, p_key text) RETURNS boolean
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_till smallint := lb_session_till(p_till);
  returned lb_stored_value;
BEGIN
  PERFORM lb_take_change();
  UPDATE lb_stored_value SET state = 'returned'
    WHERE key = p_key AND till = v_till AND origin = p_origin AND state = 'taken' RETURNING * INTO returned;
  IF NOT FOUND THEN
    RETURN false;
  END IF;
  UPDATE hyxx SET zhje = COALESCE(zhje, 0) - returned.amount WHERE id = returned.hy;
  RETURN true;
END $$;

-- The tills' rights, granted again on every run: reading every table; writing the master
-- tables (every table with the lb_number trigger, so a new master table is granted as it
-- is added) and taking the shop's row; the functions a till calls. Nothing else: no
-- function runs for PUBLIC, and no one but the tills and the owner connects.
CREATE OR REPLACE FUNCTION lb_grant_tills() RETURNS void LANGUAGE plpgsql
  SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  master record;
BEGIN
  EXECUTE format('REVOKE ALL ON DATABASE %I FROM PUBLIC', current_database());
  EXECUTE format('GRANT CONNECT ON DATABASE %I TO lbpos_tills', current_database());
  REVOKE CREATE ON SCHEMA public FROM PUBLIC;
  GRANT USAGE ON SCHEMA public TO lbpos_tills;
  REVOKE ALL ON ALL TABLES IN SCHEMA public FROM lbpos_tills;
  GRANT SELECT ON ALL TABLES IN SCHEMA public TO lbpos_tills;
  FOR master IN SELECT DISTINCT c.relname FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid
                WHERE t.tgname = 'lb_number' AND c.relnamespace = 'public'::regnamespace LOOP
    EXECUTE format('GRANT INSERT, UPDATE, DELETE ON %I TO lbpos_tills', master.relname);
  END LOOP;
  GRANT INSERT ON lb_shop TO lbpos_tills;
  REVOKE EXECUTE ON ALL FUNCTIONS IN SCHEMA public FROM PUBLIC;
  GRANT EXECUTE ON FUNCTION lb_take_change(), lb_apply_entries(integer, text, text[], jsonb),
    lb_move_stored_value(integer, text, text[], text, text, numeric),
    lb_return_stored_value(integer, text, text) TO lbpos_tills;
END $$;
UPDATE lb_schema SET version = 6;

-- Version 7: the shop's promotions, master data like the products, every till applying the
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
-- A sale's entry writes what its lines took of promotions.
INSERT INTO lb_entry_kind VALUES ('sale', 'promoted_line') ON CONFLICT DO NOTHING;
UPDATE lb_schema SET version = 7;

-- Last, after every step: the tills' rights on every table made above.
SELECT lb_grant_tills();
