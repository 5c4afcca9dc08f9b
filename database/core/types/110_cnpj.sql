-- A CNPJ is 12 digits or upper-case letters followed by 2 check digits; its root, the first
-- eight of those characters, is shared by every establishment of one company.
create domain dbo.raiz_cnpj as varchar(8) check (value ~ '^[0-9A-Z]{8}$');

-- The first text after every number that begins with `inicio`, as the database collates by code
-- point (scripts/dbbuild.sh creates it C.UTF-8): the numbers that begin with it are those
-- >= inicio and < this, a range an index of the whole column serves.
create function dbo.cnpj_apos_prefixo(inicio varchar)
returns varchar
language sql immutable parallel safe as $$
  select left($1, -1) || chr(ascii(right($1, 1)) + 1)
$$;

-- Whether a CNPJ/CPF column is of a root: the same answer as left(cnpj, 8) = raiz, written so that
-- an index of the whole column finds the rows. For a root of eight characters the numbers
-- beginning with it are the answer; a shorter or longer text asks the exact test (left(cnpj, 8)
-- of another length matches only a number as short as itself). The planner inlines it: the index
-- serves it while the root is a column, a variable or a cheap expression of them (a root read
-- through a function is computed first, into a variable or a one-row CTE).
create function dbo.cnpj_da_raiz(cnpj varchar, raiz varchar)
returns boolean
language sql immutable parallel safe as $$
  select $1 >= $2 and $1 < dbo.cnpj_apos_prefixo($2) and (length($2) = 8 or left($1, 8) = $2)
$$;
