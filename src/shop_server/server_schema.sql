-- The shop server: every till's records and the shop's stock and member figures as the
-- server counts them. Applied by scripts/shop-server.sh; safe to apply again.
CREATE TABLE IF NOT EXISTS lb_schema (version integer NOT NULL);
INSERT INTO lb_schema (version) SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM lb_schema);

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

-- The shop's figures: each entry's effects add to them.
CREATE TABLE IF NOT EXISTS spxx (id text PRIMARY KEY, spmc text, lbid integer, dw text,
  ggxh text, sccs text, sj numeric, cbj numeric DEFAULT 0, scjj numeric DEFAULT 0,
  kc numeric DEFAULT 0, jf integer DEFAULT 1, zk integer DEFAULT 1);
CREATE TABLE IF NOT EXISTS hyxx (id text PRIMARY KEY, mc text, xb text, jb text, dh text,
  sr text, jrrq text, dqrq text, zt integer DEFAULT 1, ye numeric DEFAULT 0,
  jf numeric DEFAULT 0, zhje numeric DEFAULT 0, zje numeric DEFAULT 0, mm text DEFAULT '');
