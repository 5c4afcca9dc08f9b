-- The deadline rules and holidays of a large forwarder, laid over the dispatch benchmark's
-- volumes (its volume.sql runs first): 300,000 per-city rules and 100,000 client-general rules
-- of the generated clients, 20,000 general deadlines between generated airport codes, and five
-- years (2022 to 2026) of holidays of every state and city. Parts as in the dispatch volumes:
-- "-- @part NAME", "-- @done QUERY", each part whole in one transaction; rows come from
-- generate_series and hashes, so a rebuilt database gets the same rules.

-- @part per-city rules
-- @done select count(*) >= 300000 from dbo.prazo_entrega_cliente_geral_por_cidade
create temp table korv_cli on commit drop as
select row_number() over (order by c.codigo_cnpj_cpf)::integer - 1 as i, c.codigo_cnpj_cpf as cnpj, c.cod_cidade
  from dbo.cliente c where c.codigo_cnpj_cpf like '40%';
create unique index on korv_cli (i);
create temp table korv_cid on commit drop as
select row_number() over (order by codigo)::integer - 1 as i, codigo from dbo.cidade;
create unique index on korv_cid (i);
alter table dbo.prazo_entrega_cliente_geral_por_cidade disable trigger prazo_entrega_cliente_geral_por_cidade_carimbo;
insert into dbo.prazo_entrega_cliente_geral_por_cidade
  (cod_cnpj_cpf, id_cidade_orig, id_cidade_dest, id_modal, id_conteudo, qt_dias_limite, hr_limite, dh_inclusao, usua_inclusao)
select c.cnpj, c.cod_cidade, d.codigo, (select min(id_modal) from dbo.operacao_modal),
       (select min(id_conteudo) from dbo.conteudo), 1 + n % 6, case when n % 3 = 0 then '18:00' end,
       localtimestamp, 'BENCH'
  from generate_series(0, 299999) n
  join korv_cli c on c.i = n % 300000
  join korv_cid d on d.i = abs(hashint8(n)) % (select count(*) from korv_cid);
alter table dbo.prazo_entrega_cliente_geral_por_cidade enable trigger prazo_entrega_cliente_geral_por_cidade_carimbo;

-- @part client-general rules
-- @done select count(*) >= 100000 from dbo.prazo_entrega_cliente_geral
create temp table korv_cli on commit drop as
select row_number() over (order by c.codigo_cnpj_cpf)::integer - 1 as i, c.codigo_cnpj_cpf as cnpj, cid.sig_siglaaerea
  from dbo.cliente c join dbo.cidade cid on cid.codigo = c.cod_cidade
 where c.codigo_cnpj_cpf like '40%' and cid.sig_siglaaerea is not null;
create unique index on korv_cli (i);
alter table dbo.prazo_entrega_cliente_geral disable trigger prazo_entrega_cliente_geral_carimbo;
insert into dbo.prazo_entrega_cliente_geral
  (cod_cnpj_cpf, sig_competencia_orig, id_cidade_dest, id_modal, id_conteudo, qt_dias_limite, dh_inclusao, usua_inclusao)
select c.cnpj, c.sig_siglaaerea, null, (select min(id_modal) from dbo.operacao_modal),
       (select min(id_conteudo) from dbo.conteudo), 2 + n % 4, localtimestamp, 'BENCH'
  from generate_series(0, 99999) n
  join korv_cli c on c.i = (n * 3) % (select count(*) from korv_cli);
alter table dbo.prazo_entrega_cliente_geral enable trigger prazo_entrega_cliente_geral_carimbo;

-- @part general deadlines
-- @done select count(*) >= 20000 from dbo.prazo_entrega
insert into dbo.prazo_entrega (sig_origem, loc_origem, sig_destino, loc_destino, prz_normal, prz_emergencia, prz_escalonada)
select o.sigla, l.o, d.sigla, l.d, 1 + abs(hashint8(length(o.sigla || d.sigla) + ascii(o.sigla) * 977 + ascii(d.sigla))) % 5, 1, 3
  from dbo.siglaaerea o cross join dbo.siglaaerea d
 cross join (values ('C', 'C'), ('C', 'I'), ('I', 'C'), ('I', 'I')) as l (o, d)
 where o.sigla <> d.sigla
 order by o.sigla, d.sigla
 limit 20000
on conflict do nothing;

-- @part holidays
-- @done select count(*) >= 50000 from dbo.feriado_cidade
insert into dbo.feriado (data, descricao, fim_de_semana)
select d, case when extract(isodow from d) = 6 then 'SABADO' else 'DOMINGO' end, true
  from generate_series(date '2022-01-01', date '2026-12-31', interval '1 day') d
 where extract(isodow from d) >= 6
on conflict do nothing;
insert into dbo.feriado (data, descricao)
select make_date(a, f.m, f.d), f.nome
  from generate_series(2022, 2026) a
 cross join (values (1, 1, 'CONFRATERNIZACAO'), (4, 21, 'TIRADENTES'), (5, 1, 'TRABALHO'), (9, 7, 'INDEPENDENCIA'),
                    (10, 12, 'APARECIDA'), (11, 2, 'FINADOS'), (11, 15, 'REPUBLICA'), (12, 25, 'NATAL')) f (m, d, nome)
on conflict do nothing;
insert into dbo.feriado_estado (data, sig_estado, descricao)
select make_date(a, 1 + abs(hashint8(ascii(e.sigla) * 31 + ascii(substr(e.sigla, 2)) + k)) % 12,
                 1 + abs(hashint8(ascii(e.sigla) + k * 7)) % 28), e.sigla, 'ESTADUAL ' || k
  from dbo.estado e cross join generate_series(2022, 2026) a cross join generate_series(1, 2) k
on conflict do nothing;
insert into dbo.feriado_cidade (data, cd_cidade, descricao)
select make_date(a, 1 + abs(hashint8(c.codigo * 13 + k)) % 12, 1 + abs(hashint8(c.codigo + k * 101)) % 28),
       c.codigo, 'MUNICIPAL ' || k
  from dbo.cidade c cross join generate_series(2022, 2026) a cross join generate_series(1, 2) k
on conflict do nothing;
