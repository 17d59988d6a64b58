#!/bin/bash
# Sets up the shop server on a machine with PostgreSQL 15: the shop's owner role, the
# tills' group role, the shop's database and its tables, and with --add-till one login
# role per till. Safe to run again: what exists is kept, the schema is applied again (it
# only adds what is missing), and a server made by an earlier version, whose tables
# belonged to the one role every till logged in as, is handed to the owner.
set -euo pipefail

usage() {
    cat <<'TEXT'
用法: shop-server.sh [选项]
在装有 PostgreSQL 15 的机器上建立商店服务器：店主角色（收银机不用它登录）、数据库和表；
用 --add-till 给每台收银机建一个自己的登录，并打印这台收银机 install.ini 的 [server] 各行。
可以重复运行：已有的角色、数据库和数据都保留，表只补上缺少的；
旧版本建的服务器（所有收银机共用一个角色）会转到新的角色上。

  --host 主机            PostgreSQL 所在主机（默认：本机 Unix 套接字）
  --port 端口            端口（默认 5432）
  --superuser 用户       用来建角色和数据库的超级用户（默认 postgres）
  --database 名称        商店数据库（默认 lbpos_shop）
  --owner 名称           拥有数据库和表的店主角色，不能登录（默认 lbpos_owner）
  --role 名称            收银机登录角色的名称前缀：收银台 N 是 名称_N（默认 lbpos_till）；
                         旧版本所有收银机共用的就是这个名称的角色
  --add-till N           建收银台 N（1–99）的登录角色并打印它的 [server] 各行；
                         再对同一个 N 运行时密码不变，除非给了 --new-password 或 --password-file
  --new-password         和 --add-till 一起用：换一个随机的新密码
  --password-file 文件   和 --add-till 一起用：密码取自文件的第一行（原样，含首尾空格）；
                         文件写 - 表示从标准输入读。密码不能写在命令行上
  --tls                  在服务器上开加密连接：建一个本店的小 CA 和服务器证书（openssl），打开 ssl，
                         打印收银机核对服务器用的 sslmode=verify-full 和 sslrootcert 两行。
                         要在服务器本机上、以能写数据目录的用户（如 postgres）运行
  --till-host 地址       收银机连接服务器用的地址（默认：--host，或本机名）；--tls 的证书就开给它
  --schema 文件          数据库结构文件（默认：/usr/share/lbpos/server_schema.sql 或源码中的那份）
  --help                 显示本说明

例: sudo -u postgres scripts/shop-server.sh
    sudo -u postgres scripts/shop-server.sh --add-till 1 --till-host 192.168.1.10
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
owner=lbpos_owner
role=lbpos_till
add_till=""
new_password=0
tls=0
password_file=""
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
        --new-password) new_password=1; shift ;;
        --tls) tls=1; shift ;;
        --password) fail "密码不能写在命令行上（别人用 ps 能看到）：用 --password-file 文件，或 --password-file - 从标准输入读" ;;
        --host|--port|--superuser|--database|--owner|--role|--add-till|--password-file|--till-host|--schema)
            [[ $# -ge 2 ]] || fail "$1 需要一个值"
            case "$1" in
                --host) host="$2" ;;
                --port) port="$2" ;;
                --superuser) superuser="$2" ;;
                --database) database="$2" ;;
                --owner) owner="$2" ;;
                --role) role="$2" ;;
                --add-till) add_till="$2" ;;
                --password-file) password_file="$2" ;;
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
for name in "$database" "$owner" "$role"; do
    [[ "$name" =~ ^[A-Za-z_][A-Za-z0-9_]*$ ]] || fail "名称只能用字母、数字和下划线：$name"
done
if [[ -n "$add_till" ]]; then
    [[ "$add_till" =~ ^[0-9]+$ ]] && (( 10#$add_till >= 1 && 10#$add_till <= 99 )) \
        || fail "收银台号必须是 1–99 的整数：$add_till"
    add_till=$((10#$add_till))
elif [[ -n "$password_file" || "$new_password" == 1 ]]; then
    fail "--password-file 和 --new-password 要和 --add-till 一起用"
fi

connection=(-X -q -v ON_ERROR_STOP=1 -p "$port" -U "$superuser")
if [[ -n "$host" ]]; then
    connection+=(-h "$host")
fi

# The shop's owner owns the database; a server made by an earlier version had the tills'
# shared role own it and every table, and gives them to the owner here. That role no
# longer logs in: each till gets a login of its own with --add-till.
psql "${connection[@]}" -d postgres -v owner="$owner" -v role="$role" -v database="$database" <<'SQL'
SET client_min_messages = warning;
SELECT NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = :'owner') AS owner_missing \gset
\if :owner_missing
CREATE ROLE :"owner" NOLOGIN;
\endif
SELECT NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'lbpos_tills') AS tills_missing \gset
\if :tills_missing
CREATE ROLE lbpos_tills NOLOGIN;
\endif
SELECT NOT EXISTS (SELECT 1 FROM pg_database WHERE datname = :'database') AS database_missing \gset
\if :database_missing
CREATE DATABASE :"database" OWNER :"owner" ENCODING 'UTF8' TEMPLATE template0;
\else
ALTER DATABASE :"database" OWNER TO :"owner";
\endif
SELECT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = :'role') AS shared_role \gset
\if :shared_role
ALTER ROLE :"role" NOLOGIN;
\endif
SQL

# The earlier shared role's tables, sequences and functions go to the owner; then the
# schema is applied as the owner, so that everything it makes is the owner's.
{
    echo 'SET client_min_messages = warning;'
    echo "SELECT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = :'role') AS shared_role \\gset"
    echo '\if :shared_role'
    echo 'REASSIGN OWNED BY :"role" TO :"owner";'
    echo '\endif'
    echo 'SET ROLE :"owner";'
    cat "$schema"
    # Again after the whole file: a master table added anywhere in it is granted too.
    echo 'SELECT lb_grant_tills();'
} | psql "${connection[@]}" -d "$database" -v owner="$owner" -v role="$role" >/dev/null

[[ -n "$till_host" ]] || till_host="${host:-$(hostname)}"

# The shop's own small CA signs the server's certificate for the address the tills use; a
# till with sslmode=verify-full and the CA's certificate talks to this server only.
if [[ "$tls" == 1 ]]; then
    command -v openssl >/dev/null || fail "找不到 openssl：--tls 要用它建证书"
    data_dir="$(psql "${connection[@]}" -d postgres -At -c 'SHOW data_directory')"
    [[ -d "$data_dir" && -w "$data_dir" ]] || fail "写不了数据目录 $data_dir：--tls 要在服务器本机上、以 postgres 用户运行"
    if [[ "$till_host" =~ ^[0-9.]+$ || "$till_host" == *:* ]]; then
        alt_name="IP:$till_host"
    else
        alt_name="DNS:$till_host"
    fi
    (
        umask 077
        cd "$data_dir"
        if [[ ! -s lbpos-ca.key || ! -s lbpos-ca.crt ]]; then
            openssl req -x509 -newkey rsa:2048 -nodes -days 7300 -subj "/CN=lbpos shop CA" \
                -keyout lbpos-ca.key -out lbpos-ca.crt 2>/dev/null
        fi
        openssl req -newkey rsa:2048 -nodes -subj "/CN=$till_host" -keyout lbpos-server.key \
            -out lbpos-server.csr 2>/dev/null
        printf 'subjectAltName=%s\n' "$alt_name" >lbpos-server.ext
        openssl x509 -req -in lbpos-server.csr -CA lbpos-ca.crt -CAkey lbpos-ca.key -CAcreateserial \
            -days 3650 -extfile lbpos-server.ext -out lbpos-server.crt 2>/dev/null
        rm -f lbpos-server.csr lbpos-server.ext
        chmod 644 lbpos-ca.crt
        # Run as root, the files still go to the cluster's owner.
        chown --reference=. lbpos-ca.key lbpos-ca.crt lbpos-server.key lbpos-server.crt lbpos-ca.srl 2>/dev/null || true
    ) || fail "建证书失败"
    psql "${connection[@]}" -d postgres >/dev/null <<'SQL'
ALTER SYSTEM SET ssl_cert_file = 'lbpos-server.crt';
ALTER SYSTEM SET ssl_key_file = 'lbpos-server.key';
ALTER SYSTEM SET ssl = on;
SELECT pg_reload_conf();
SQL
fi

# The lines that make a till check the server, once it has the shop's certificate.
tls_lines() {
    local data_dir ssl
    ssl="$(psql "${connection[@]}" -d postgres -At -c 'SHOW ssl')"
    data_dir="$(psql "${connection[@]}" -d postgres -At -c 'SHOW data_directory')"
    if [[ "$ssl" == on && -r "$data_dir/lbpos-ca.crt" ]]; then
        echo "sslmode=verify-full"
        echo "sslrootcert=$data_dir/lbpos-ca.crt"
        echo "# 把服务器上的 $data_dir/lbpos-ca.crt 复制到收银机上，sslrootcert 写它在收银机上的路径。"
    else
        echo "# 没有加密连接：收银机不核对服务器的身份，密码以外的数据明文传输。要核对，运行 shop-server.sh --tls。"
    fi
}

if [[ -z "$add_till" ]]; then
    if [[ "$tls" == 1 ]]; then
        echo "# 加密连接已打开。每台收银机 install.ini 的 [server] 再加上："
        tls_lines
    fi
    echo "# 商店服务器已就绪。给每台收银机建自己的登录（收银台号 1–99，每台不同）："
    echo "#   shop-server.sh --add-till 1 --till-host 服务器地址"
    echo "# 它打印这台收银机 install.ini 的 [server] 各行。"
    exit 0
fi

# A SCRAM-SHA-256 verifier made here, from the password read exactly as given: the clear
# text never reaches the server, its log or the process list. A password beyond ASCII is
# prepared (SASLprep) as libpq prepares it when the till logs in.
scram_verifier() {
    python3 -c '
import base64, hashlib, hmac, os, stringprep, sys, unicodedata

def saslprep(raw):
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError:
        return raw
    if text.isascii():
        return raw
    mapped = "".join(" " if stringprep.in_table_c12(c) else c for c in text if not stringprep.in_table_b1(c))
    prepared = unicodedata.normalize("NFKC", mapped)
    prohibited = (stringprep.in_table_c12, stringprep.in_table_c21_c22, stringprep.in_table_c3,
                  stringprep.in_table_c4, stringprep.in_table_c5, stringprep.in_table_c6, stringprep.in_table_c7,
                  stringprep.in_table_c8, stringprep.in_table_c9, stringprep.in_table_a1)
    if not prepared or any(check(c) for c in prepared for check in prohibited):
        return raw
    if any(stringprep.in_table_d1(c) for c in prepared) and (
            any(stringprep.in_table_d2(c) for c in prepared)
            or not (stringprep.in_table_d1(prepared[0]) and stringprep.in_table_d1(prepared[-1]))):
        return raw
    return prepared.encode("utf-8")

password = saslprep(sys.stdin.buffer.read())
salt = os.urandom(16)
salted = hashlib.pbkdf2_hmac("sha256", password, salt, 4096)
client_key = hmac.new(salted, b"Client Key", "sha256").digest()
server_key = hmac.new(salted, b"Server Key", "sha256").digest()
b64 = lambda data: base64.b64encode(data).decode()
print("SCRAM-SHA-256$4096:%s$%s:%s" % (b64(salt), b64(hashlib.sha256(client_key).digest()), b64(server_key)))
'
}

command -v python3 >/dev/null || fail "找不到 python3：计算密码的校验值要用它"
till_role="${role}_${add_till}"
password=""
if [[ -n "$password_file" ]]; then
    if [[ "$password_file" == - ]]; then
        IFS= read -r password || [[ -n "$password" ]] || fail "标准输入里没有密码"
    else
        [[ -r "$password_file" ]] || fail "读不了密码文件：$password_file"
        IFS= read -r password <"$password_file" || [[ -n "$password" ]] || fail "密码文件是空的：$password_file"
    fi
    password="${password%$'\r'}"
    [[ -n "$password" ]] || fail "密码不能是空的"
elif [[ "$new_password" == 1 ]]; then
    password="$(od -An -tx1 -N16 /dev/urandom | tr -d ' \n')"
fi

role_exists="$(psql "${connection[@]}" -d postgres -At -v till_role="$till_role" <<'SQL'
SELECT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = :'till_role');
SQL
)"
if [[ "$role_exists" != t && -z "$password" ]]; then
    password="$(od -An -tx1 -N16 /dev/urandom | tr -d ' \n')"
fi
verifier=""
if [[ -n "$password" ]]; then
    verifier="$(printf '%s' "$password" | scram_verifier)"
fi

# The verifier reaches psql through the environment and a variable quoted by psql itself.
LBPOS_ROLE_VERIFIER="$verifier" psql "${connection[@]}" -d "$database" -v till_role="$till_role" \
    -v till="$add_till" -v database="$database" -v set_password="$([[ -n "$verifier" ]] && echo 1 || echo 0)" <<'SQL'
SET client_min_messages = warning;
\getenv verifier LBPOS_ROLE_VERIFIER
SELECT NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = :'till_role') AS role_missing \gset
\if :role_missing
CREATE ROLE :"till_role" LOGIN;
\endif
\if :set_password
ALTER ROLE :"till_role" LOGIN PASSWORD :'verifier';
\endif
GRANT lbpos_tills TO :"till_role";
-- A login that held this number before hands it over.
DELETE FROM lb_till WHERE role = :'till_role' AND till <> :till;
INSERT INTO lb_till (till, role) VALUES (:till, :'till_role')
  ON CONFLICT (till) DO UPDATE SET role = excluded.role;
SQL

echo "# 收银台 $add_till 的登录已就绪。把下面几行贴进这台收银机的 install.ini（别的收银机不要用）："
echo "[server]"
echo "host=$till_host"
echo "port=$port"
echo "database=$database"
echo "user=$till_role"
if [[ -z "$password" ]]; then
    echo "# 收银台 $add_till 的密码未改：填入原来的密码，或加 --new-password / --password-file 设新密码"
    echo "password="
else
    echo "password=$password"
fi
echo "till=$add_till"
tls_lines
echo
echo "# 收银机要能连上：postgresql.conf 的 listen_addresses 和 pg_hba.conf 要允许收银机的地址用 scram-sha-256 登录。"
echo "# install.ini 含密码，只让本机用户读：chmod 600 install.ini"
