-- The address source of the mail window: every mail address of the users and the clients, one
-- row per address (letter case ignored), with the name of its owner. An address field that
-- holds several addresses gives one row for each.
create view dbo.enderecos_email as
  select distinct on (lower(e.email)) e.email, e.nome, e.origem
    from (select btrim(a.email) as email, u.nome, 'USUARIO'::varchar as origem
            from dbo.modulousua u
            cross join lateral regexp_split_to_table(u.email, '[;,]') as a(email)
          union all
          select btrim(a.email), c.nome, 'CLIENTE'::varchar
            from dbo.cliente c
            cross join lateral regexp_split_to_table(c.email, '[;,]') as a(email)) e
   where e.email like '%_@_%'
   order by lower(e.email), e.origem desc;
