#!/bin/bash
# Sets up the shop server on a machine with PostgreSQL 15: the tills' role, the shop's
# database and its tables. Safe to run again: what exists is kept, the schema is applied
# again (it only adds what is missing). Prints the [server] lines for each till's install.ini.
set -euo pipefail

usage() {
    cat <<'TEXT'
用法: shop-server.sh [选项]
在装有 PostgreSQL 15 的机器上建立商店服务器：收银机的登录角色、数据库和表。
可以重复运行：已有的角色和数据库保留，表只补上缺少的。
最后打印 [server] 各行，贴进每台收银机的 install.ini（till 每台不同，1–99）。

  --host 主机          PostgreSQL 所在主机（默认：本机 Unix 套接字）
  --port 端口          端口（默认 5432）
  --superuser 用户     用来建角色和数据库的超级用户（默认 postgres）
  --database 名称      商店数据库（默认 lbpos_shop）
  --role 名称          收银机登录用的角色（默认 lbpos_till）
  --password 密码      角色的密码（默认：新建角色时随机生成；也可用环境变量 LBPOS_ROLE_PASSWORD）
  --till-host 地址     收银机连接服务器用的地址（默认：--host，或本机名）
  --schema 文件        数据库结构文件（默认：/usr/share/lbpos/server_schema.sql 或源码中的那份）
  --help               显示本说明

例: sudo -u postgres scripts/shop-server.sh --till-host 192.168.1.10
TEXT
}

fail() {
    echo "shop-server.sh: $*" >&2
    exit 1
}

host=""
port=5432
superuser=postgres
database=lbpos_shop
role=lbpos_till
password="${LBPOS_ROLE_PASSWORD:-}"
till_host=""
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
schema=""
for candidate in /usr/share/lbpos/server_schema.sql "$here/../src/shop_server/server_schema.sql"; do
    if [[ -z "$schema" && -r "$candidate" ]]; then
        schema="$candidate"
    fi
done

while [[ $# -gt 0 ]]; do
    case "$1" in
        --help|-h) usage; exit 0 ;;
        --host|--port|--superuser|--database|--role|--password|--till-host|--schema)
            [[ $# -ge 2 ]] || fail "$1 需要一个值"
            case "$1" in
                --host) host="$2" ;;
                --port) port="$2" ;;
                --superuser) superuser="$2" ;;
                --database) database="$2" ;;
                --role) role="$2" ;;
                --password) password="$2" ;;
                --till-host) till_host="$2" ;;
                --schema) schema="$2" ;;
            esac
            shift 2 ;;
        *) usage >&2; fail "未知选项：$1" ;;
    esac
done

[[ "$port" =~ ^[0-9]+$ ]] || fail "端口必须是数字：$port"
[[ -n "$schema" && -r "$schema" ]] || fail "找不到数据库结构文件 server_schema.sql（用 --schema 指定）"
command -v psql >/dev/null || fail "找不到 psql：请先安装 PostgreSQL 客户端"
# The names go into the lines the tills read; keep them plain.
for name in "$database" "$role"; do
    [[ "$name" =~ ^[A-Za-z_][A-Za-z0-9_]*$ ]] || fail "名称只能用字母、数字和下划线：$name"
done

new_password=0
if [[ -z "$password" ]]; then
    password="$(od -An -tx1 -N16 /dev/urandom | tr -d ' \n')"
    new_password=1
fi

connection=(-X -q -v ON_ERROR_STOP=1 -p "$port" -U "$superuser")
if [[ -n "$host" ]]; then
    connection+=(-h "$host")
fi

# Every name and the password reach psql as variables, quoted by psql itself
# (:'text' as a literal, :"name" as an identifier); the password through the
# environment, so that it never shows in the process list.
role_state="$(LBPOS_ROLE_PASSWORD="$password" psql "${connection[@]}" -d postgres -At \
    -v role="$role" -v database="$database" -v new_password="$new_password" <<'SQL'
\getenv password LBPOS_ROLE_PASSWORD
SELECT NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = :'role') AS role_missing \gset
\if :role_missing
CREATE ROLE :"role" LOGIN PASSWORD :'password';
\echo created
\elif :new_password
\echo kept
\else
ALTER ROLE :"role" LOGIN PASSWORD :'password';
\echo changed
\endif
SELECT NOT EXISTS (SELECT 1 FROM pg_database WHERE datname = :'database') AS database_missing \gset
\if :database_missing
CREATE DATABASE :"database" OWNER :"role" ENCODING 'UTF8' TEMPLATE template0;
\endif
SQL
)"

# The tables belong to the tills' role, which then may write them.
{
    echo 'SET client_min_messages = warning;'
    echo 'SET ROLE :"role";'
    cat "$schema"
} | psql "${connection[@]}" -d "$database" -v role="$role"

[[ -n "$till_host" ]] || till_host="${host:-$(hostname)}"
echo
echo "# 商店服务器已就绪。把下面几行贴进每台收银机的 install.ini，till 每台不同（1–99）："
echo "[server]"
echo "host=$till_host"
echo "port=$port"
echo "database=$database"
echo "user=$role"
if [[ "$role_state" == kept ]]; then
    echo "# 角色 $role 已存在，密码未改：填入原来的密码，或用 --password 设新密码"
    echo "password="
else
    echo "password=$password"
fi
echo "till=1"
echo
echo "# 收银机要能连上：postgresql.conf 的 listen_addresses 和 pg_hba.conf 要允许收银机的地址用密码登录。"
echo "# install.ini 含密码，只让本机用户读：chmod 600 install.ini"
