-- The volumes of a large forwarder, laid over the demo seed of the benchmark database: every
-- state's cities, the country's airports, 300,000 clients in 3,000 client groups with their
-- tariffs of the four modes, surcharge sets and services, and 2,000,000 dispatch notes of the
-- last years with their cubage and NF rows.
--
-- The benchmark runs the parts in order. Each part starts with "-- @part NAME" and a line
-- "-- @done QUERY": a query answering true when the part's rows are there already; a part that is
-- not done runs whole, in one transaction. Everything is generated set-wise from generate_series
-- and hashes of the row number, so a rebuilt database gets the same rows.
--
-- What the demo seed holds stays as it is: the generated rows use their own keys (cities named
-- "CIDADE <UF> <n>", airport codes starting with Z, client-group codes starting with a digit,
-- CNPJ roots 40000001 to 40300000) and never add a route, validity or surcharge set to the demo
-- groups' existing ones, so the demo notes price as before.

-- @part helpers (no check: runs before any part that fills)
-- A CNPJ of root 8 digits, branch 0001 and its two check digits.
create or replace function pg_temp.korv_cnpj(raiz integer) returns varchar language plpgsql immutable as $$
declare
  d text := lpad(raiz::text, 8, '0') || '0001';
  pesos integer[] := array[6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2];
  soma integer;
begin
  for digito in 1 .. 2 loop
    soma := 0;
    for i in 1 .. length(d) loop
      soma := soma + substr(d, i, 1)::integer * pesos[i + 2 - digito];
    end loop;
    d := d || case when soma % 11 < 2 then 0 else 11 - soma % 11 end;
  end loop;
  return d;
end;
$$;

-- The generated client groups: a digit followed by two base-36 characters (the demo's groups
-- are letters only); 0 to 2999.
create or replace function pg_temp.korv_grupo(g integer) returns varchar language sql immutable as $$
  select substr('0123456789', g / 1296 + 1, 1)
         || substr('0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ', (g / 36) % 36 + 1, 1)
         || substr('0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ', g % 36 + 1, 1)
$$;

-- @part cities and airports
-- @done select count(*) >= 5570 from dbo.cidade
create temp table korv_uf (uf varchar(2) primary key, municipios integer) on commit drop;
insert into korv_uf values
  ('MG', 853), ('SP', 645), ('RS', 497), ('BA', 417), ('PR', 399), ('SC', 295), ('GO', 246), ('PI', 224),
  ('PB', 223), ('MA', 217), ('PE', 185), ('CE', 184), ('RN', 167), ('PA', 144), ('MT', 141), ('TO', 139),
  ('AL', 102), ('RJ', 92), ('MS', 79), ('ES', 78), ('SE', 75), ('AM', 62), ('RO', 52), ('AC', 22),
  ('AP', 16), ('RR', 15), ('DF', 1);

-- The cities each state lacks, numbered within the state.
create temp table korv_cidade on commit drop as
select u.uf, n, e.cd_serie_ibge
  from korv_uf u
  join dbo.estado e on e.sigla = u.uf
 cross join lateral generate_series(1, u.municipios - (select count(*) from dbo.cidade c where c.sig_estado = u.uf)) n;

insert into dbo.cidade (descricao, sig_estado, localizacao, redespacho, idiss, cep_ini, cep_fim, cd_ibge,
                        usuario_alteracao, dt_alteracao)
select 'CIDADE ' || k.uf || ' ' || lpad(k.n::text, 4, '0'), k.uf, 'I',
       case when abs(hashint8(k.n * 31 + k.cd_serie_ibge)) % 10 = 0 then 'S' else 'N' end,
       1 + abs(hashint8(k.n)) % 3,
       lpad((k.cd_serie_ibge * 1000000 + k.n * 100)::text, 8, '0'),
       lpad((k.cd_serie_ibge * 1000000 + k.n * 100 + 99)::text, 8, '0'),
       k.cd_serie_ibge * 100000 + 90000 + k.n, 'ADMIN', localtimestamp
  from korv_cidade k;

-- An airport at the first of every fifty new cities of a state: about 120 more codes (Z00 ...).
create temp table korv_aeroporto on commit drop as
select 'Z' || lpad(upper(to_hex(row_number() over (order by c.sig_estado, c.codigo) - 1)), 2, '0') as sigla,
       c.codigo, c.descricao, c.sig_estado
  from dbo.cidade c
 where c.descricao ~ '^CIDADE [A-Z]{2} [0-9]{4}$' and right(c.descricao, 4)::integer % 50 = 1;

insert into dbo.siglaaerea (sigla, nome, cod_grupoempresa, sig_competencia, cod_cidade, prz_redespacho,
                            usuario, dt_alteracao)
select a.sigla, 'AEROPORTO DE ' || a.descricao, 1 + abs(hashint8(a.codigo)) % 3, a.sigla, a.codigo, 2, 'ADMIN',
       localtimestamp
  from korv_aeroporto a;

-- Every new city is served by its block's airport, 10 to 400 km away (the airport's own city at 0).
update dbo.cidade c
   set sig_siglaaerea = a.sigla,
       km_base = case when a.codigo = c.codigo then 0 else 10 + abs(hashint8(c.codigo)) % 390 end
  from korv_aeroporto a
 where c.descricao ~ '^CIDADE [A-Z]{2} [0-9]{4}$'
   and a.sig_estado = c.sig_estado
   and (right(c.descricao, 4)::integer - 1) / 50 = (right(a.descricao, 4)::integer - 1) / 50;

insert into dbo.correios_localidade (nome, sig_estado, cd_ibge)
select c.descricao, c.sig_estado, c.cd_ibge
  from dbo.cidade c
 where c.descricao ~ '^CIDADE [A-Z]{2} [0-9]{4}$';

-- @part client groups and clients
-- @done select count(*) >= 300000 from dbo.cliente where codigo_cnpj_cpf like '40%'
set local work_mem = '256MB';
insert into dbo.grupocliente (sigla, descricao)
select pg_temp.korv_grupo(g), 'GRUPO COMERCIAL ' || lpad(g::text, 4, '0')
  from generate_series(0, 2999) g
on conflict do nothing;

create temp table korv_cidade_indice on commit drop as
select row_number() over (order by codigo) - 1 as i, codigo from dbo.cidade;

-- Two clients in five are priced by the standard group, the others by one of the 3,000 groups;
-- they live in any city.
create temp table korv_cliente on commit drop as
select n as i, pg_temp.korv_cnpj(40000000 + n) as cnpj,
       case when n % 5 < 2 then 'PAD' else pg_temp.korv_grupo(n % 3000) end as grupo, c.codigo as cod_cidade
  from generate_series(1, 300000) n
  join korv_cidade_indice c on c.i = abs(hashint8(n)) % (select count(*) from korv_cidade_indice);

insert into dbo.cliente (codigo_cnpj_cpf, tipo_fj, nome, insc_est, endereco_log, endereco, endereco_nr, bairro,
                         cod_cidade, cep, localizacao, cod_grupoempresa, fone1, contato1, email,
                         sig_grupoaerea, sig_gruporodoviario, sig_grupocorreio, sig_grupoexpressa,
                         sig_grupogeneralidade, sig_grupoalternativa, perc_aerea, perc_rodoviaria,
                         perc_generalidade, acordo_comercial, usuario, autorizado_credito, motivo_credito,
                         arredonda_peso_cubado, bloqueia_redespacho, exige_nf)
select k.cnpj, 'J', 'EMPRESA ' || upper(substr(md5(k.i::text), 1, 8)) || ' COMERCIO LTDA', 'ISENTO', 'RUA',
       'DAS ORQUIDEAS ' || k.i % 900, (1 + k.i % 2000)::text, 'CENTRO', k.cod_cidade,
       lpad((k.i * 37 % 100000000)::text, 8, '0'), 'I', 1 + k.i % 3, '11' || lpad(k.i::text, 8, '0'),
       'CONTATO', 'cliente' || k.i || '@exemplo.example',
       k.grupo, k.grupo, 'PAD', 'PAD', k.grupo, 'PAD',
       case when k.grupo <> 'PAD' then 5 + k.i % 10 end, case when k.grupo <> 'PAD' then k.i % 8 end,
       case when k.grupo <> 'PAD' then k.i % 4 end, case when k.grupo <> 'PAD' then 'S' else 'N' end,
       'ADMIN', 'SISTEMA', 'INCLUSAO', k.i % 3 = 0, k.i % 50 = 0, k.i % 20 = 0
  from korv_cliente k;

insert into dbo.grupocliente_cliente (sig_grupocliente, codigo_cnpj_cpf, usuario)
select k.grupo, k.cnpj, 'ADMIN' from korv_cliente k where k.grupo <> 'PAD';
insert into dbo.grupocliente_operacional (sig_grupocliente, codigo_cnpj_cpf, usuario)
select k.grupo, k.cnpj, 'ADMIN' from korv_cliente k where k.grupo <> 'PAD' and k.i % 4 = 0;

-- What the places step reads per client: a city's localization and redispatch for some clients,
-- and their exceptions per pair of cities.
insert into dbo.cidade_cliente_localizacao (cod_cidade, cod_cnpj_cpf, localizacao, usuario, data_hora)
select k.cod_cidade, k.cnpj, 'C', 'ADMIN', localtimestamp from korv_cliente k where k.i % 10 = 0;
insert into dbo.cidade_cliente_redespacho (cod_cidade, cod_cnpj_cpf, redespacho, usuario, data_hora)
select k.cod_cidade, k.cnpj, 'S', 'ADMIN', localtimestamp from korv_cliente k where k.i % 10 = 5;
insert into dbo.cidade_cliente_localizacao_excecao (cod_cidade_origem, cod_cidade_destino, cod_cnpj_cpf, localizacao,
                                                    usuario, data_hora)
select k.cod_cidade, d.cod_cidade, k.cnpj, 'I', 'ADMIN', localtimestamp
  from korv_cliente k join korv_cliente d on d.i = k.i % 299999 + 1
 where k.i % 20 = 0 and d.cod_cidade <> k.cod_cidade;
insert into dbo.cidade_cliente_redespacho_excecao (cod_cidade_origem, cod_cidade_destino, cod_cnpj_cpf, redespacho,
                                                   usuario, data_hora)
select k.cod_cidade, d.cod_cidade, k.cnpj, 'N', 'ADMIN', localtimestamp
  from korv_cliente k join korv_cliente d on d.i = k.i % 299999 + 1
 where k.i % 20 = 10 and d.cod_cidade <> k.cod_cidade;

-- A classification per paying client for one client in ten.
insert into dbo.cliente_classificacao_cnpj (cd_cnpj_cpf_pagador, id_cliente_classificacao)
select k.cnpj, (select min(id_cliente_classificacao) from dbo.cliente_classificacao)
  from korv_cliente k where k.i % 10 = 3;

-- @part client tariffs
-- @done select count(*) >= 3000 from dbo.taraereamod where sig_grupocliente ~ '^[0-9]'
set local work_mem = '256MB';
-- Every group has an air model; two in three a road one, one in three an express one and one in
-- four a fractional one. Each model has 3 origins and 12 destinations (36 routes), each route a
-- validity of 2025 and one of 2026 with five weight bands.
create temp table korv_aeroportos on commit drop as
select array_agg(sigla order by sigla) as siglas, count(*)::integer as n from dbo.siglaaerea;

create temp table korv_modelo on commit drop as
select g, pg_temp.korv_grupo(g) as grupo, m.modo
  from generate_series(0, 2999) g
 cross join lateral (values ('A'), ('R'), ('E'), ('C')) as m (modo)
 where case m.modo when 'A' then true when 'R' then g % 3 <> 0 when 'E' then g % 3 = 0 else g % 4 = 0 end;

create temp table korv_rota on commit drop as
select m.grupo, m.modo, a.siglas[1 + (m.g * 7 + o * 13) % a.n] as origem,
       a.siglas[1 + (m.g * 11 + 40 + d * 9) % a.n] as destino,
       round(0.8 + abs(hashint8(m.g * 100 + o * 12 + d)) % 60 / 100.0, 2) as fator
  from korv_modelo m, korv_aeroportos a, generate_series(0, 2) o, generate_series(0, 11) d
 where a.siglas[1 + (m.g * 7 + o * 13) % a.n] <> a.siglas[1 + (m.g * 11 + 40 + d * 9) % a.n];

create temp table korv_faixa (sequencia integer, peso_de numeric, peso_ate numeric, valor numeric,
                              valor_fixo varchar(1)) on commit drop;
insert into korv_faixa values
  (1, 0, 25, 90.00, 'S'), (2, 25.0001, 50, 3.30, 'N'), (3, 50.0001, 300, 3.00, 'N'),
  (4, 300.0001, 500, 2.80, 'N'), (5, 500.0001, 1000, 2.50, 'N');

create temp table korv_vigencia (vigencia date) on commit drop;
insert into korv_vigencia values (date '2025-01-01'), (date '2026-01-01');

insert into dbo.taraereamod (sig_grupocliente, sequencia, descricao_modelo, padrao_cubagem, arredonda_volume)
select grupo, 1, 'TARIFA AEREA ' || grupo, '167', true from korv_modelo where modo = 'A';
insert into dbo.tarrodmod (sig_grupocliente, sequencia, descricao_modelo, padrao_cubagem, arredonda_volume)
select grupo, 1, 'TARIFA RODOVIARIA ' || grupo, '300', true from korv_modelo where modo = 'R';
insert into dbo.tarexpressamod (sig_grupocliente, sequencia, descricao_modelo, padrao_cubagem)
select grupo, 1, 'TARIFA EXPRESSA ' || grupo, '167' from korv_modelo where modo = 'E';
insert into dbo.tarcorreiomod (sig_grupocliente, sequencia, descricao_modelo, padrao_cubagem, arredonda_volume)
select grupo, 1, 'TARIFA FRACIONADA ' || grupo, '167', true from korv_modelo where modo = 'C';

-- Air.
insert into tarifario.taraereaorigem (sig_grupocliente, seq_modelo, sig_origem)
select distinct grupo, 1, origem from korv_rota where modo = 'A';
insert into tarifario.taraereadestino (sig_grupocliente, seq_modelo, sig_origem, sig_destino)
select grupo, 1, origem, destino from korv_rota where modo = 'A';
insert into tarifario.taraereavigencia (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia, exced_kilo,
                                        taxa_min_faixa, padrao_cubagem)
select r.grupo, 1, r.origem, r.destino, v.vigencia, round(2.40 * r.fator, 2), round(90 * r.fator, 2), '167'
  from korv_rota r, korv_vigencia v where r.modo = 'A';
insert into tarifario.taraereapeso (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia, sequencia,
                                    peso_de, peso_ate, valor, valor_fixo)
select r.grupo, 1, r.origem, r.destino, v.vigencia, f.sequencia, f.peso_de, f.peso_ate, round(f.valor * r.fator, 2),
       f.valor_fixo
  from korv_rota r, korv_vigencia v, korv_faixa f where r.modo = 'A';

-- Road.
insert into tarifario.tarrodorigem (sig_grupocliente, seq_modelo, sig_origem)
select distinct grupo, 1, origem from korv_rota where modo = 'R';
insert into tarifario.tarroddestino (sig_grupocliente, seq_modelo, sig_origem, sig_destino)
select grupo, 1, origem, destino from korv_rota where modo = 'R';
insert into tarifario.tarrodvigencia (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia, exced_kilo,
                                      taxa_min_faixa, padrao_cubagem)
select r.grupo, 1, r.origem, r.destino, v.vigencia, round(0.95 * r.fator, 2), round(120 * r.fator, 2), '300'
  from korv_rota r, korv_vigencia v where r.modo = 'R';
insert into tarifario.tarrodpeso (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia, sequencia,
                                  peso_de, peso_ate, valor, valor_fixo)
select r.grupo, 1, r.origem, r.destino, v.vigencia, f.sequencia, f.peso_de * 4, f.peso_ate * 4,
       round(f.valor * r.fator * case when f.valor_fixo = 'S' then 1.3 else 0.4 end, 2), f.valor_fixo
  from korv_rota r, korv_vigencia v, korv_faixa f where r.modo = 'R';

-- Express.
insert into tarifario.tarexpressaorigem (sig_grupocliente, seq_modelo, sig_origem)
select distinct grupo, 1, origem from korv_rota where modo = 'E';
insert into tarifario.tarexpressadestino (sig_grupocliente, seq_modelo, sig_origem, sig_destino)
select grupo, 1, origem, destino from korv_rota where modo = 'E';
insert into tarifario.tarexpressavigencia (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia,
                                           exced_kilo, taxa_min_faixa, padrao_cubagem)
select r.grupo, 1, r.origem, r.destino, v.vigencia, round(3.10 * r.fator, 2), round(110 * r.fator, 2), '167'
  from korv_rota r, korv_vigencia v where r.modo = 'E';
insert into tarifario.tarexpressapeso (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia, sequencia,
                                       peso_de, peso_ate, valor, valor_fixo)
select r.grupo, 1, r.origem, r.destino, v.vigencia, f.sequencia, f.peso_de, f.peso_ate,
       round(f.valor * r.fator * 1.25, 2), f.valor_fixo
  from korv_rota r, korv_vigencia v, korv_faixa f where r.modo = 'E';

-- Fractional: a validity per localization of the delivery.
insert into tarifario.tarcorreioorigem (sig_grupocliente, seq_modelo, sig_origem)
select distinct grupo, 1, origem from korv_rota where modo = 'C';
insert into tarifario.tarcorreiodestino (sig_grupocliente, seq_modelo, sig_origem, sig_destino)
select grupo, 1, origem, destino from korv_rota where modo = 'C';
insert into tarifario.tarcorreiovigencia (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia,
                                          localizacao, exced_kilo, taxa_min_faixa, advalorem, padrao_cubagem)
select r.grupo, 1, r.origem, r.destino, v.vigencia, l.loc, round(2.80 * r.fator, 2), round(60 * r.fator, 2), 0.3,
       '167'
  from korv_rota r, korv_vigencia v, (values ('C'), ('I')) as l (loc) where r.modo = 'C';
insert into tarifario.tarcorreiopeso (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia, localizacao,
                                      sequencia, peso_de, peso_ate, valor, valor_fixo)
select r.grupo, 1, r.origem, r.destino, v.vigencia, l.loc, f.sequencia, f.peso_de, f.peso_ate,
       round(f.valor * r.fator * case l.loc when 'I' then 1.15 else 1 end, 2), f.valor_fixo
  from korv_rota r, korv_vigencia v, korv_faixa f, (values ('C'), ('I')) as l (loc) where r.modo = 'C';

-- A weight limit on one air model in ten, above which the group's road model prices.
insert into dbo.tarifa_limite (tp_tarifa, sig_tarifa, mod_tarifa, kg_limite, tp_tarifa_aux, sig_tarifa_aux,
                               mod_tarifa_aux)
select 'A', grupo, 1, 500, 'R', grupo, 1 from korv_modelo m
 where m.modo = 'A' and m.g % 10 = 1 and m.g % 3 <> 0;

-- @part surcharge sets
-- @done select count(*) >= 3000 from dbo.generalidade where sig_grupocliente ~ '^[0-9]'
-- Every group has a set for all modes and every other group one for air only; each set has
-- validities of 2024, 2025 and 2026.
create temp table korv_conjunto on commit drop as
select g, pg_temp.korv_grupo(g) as grupo, s.seq, s.tipo
  from generate_series(0, 2999) g
 cross join lateral (values (1, 'T'), (2, 'A')) as s (seq, tipo)
 where s.seq = 1 or g % 2 = 0;

create temp table korv_conjunto_vigencia on commit drop as
select c.*, v.vigencia
  from korv_conjunto c, (values (date '2024-01-01'), (date '2025-01-01'), (date '2026-01-01')) as v (vigencia);

insert into dbo.generalidade (sig_grupocliente, sequencia, descricao, tipo_tarifa, desativar, ordem)
select grupo, seq, 'GENERALIDADE ' || grupo || ' ' || seq, tipo, 'N', seq from korv_conjunto;

insert into dbo.generalidadeitem
  (sig_grupocliente, seq_generalidade, vigencia, desativar,
   limite_col, isento_col, taxa_col, exced_col, limite_ent, isento_ent, taxa_ent, exced_ent,
   limite_emer, isento_emer, taxa_emer, exced_emer, limite_redesp, taxa_redesp, exced_redesp, advalorem_redespacho,
   advalorem, advalorem_nf, emergencia, emergencia_fer, suframa, suframa_perc, viagem_especial, taxa_despacho,
   ademe, ademe_minimo, id_tarifa_pedagio, hot_situation, inverte_des_ori, passagem_aerea)
select grupo, seq, vigencia, false,
       100, 0, 40 + g % 10, 0.30, 100, 0, 40 + g % 10, 0.30,
       50, 0, 55 + g % 10, 0.75, 100, 50, 0.35, 0.15,
       0.25 + (g % 5) / 100.0, 0, 75, 110, 35, 0.5, 0, 10 + g % 5,
       0.1, 3.5, (select min(mod_pedagio) from dbo.tarifa_pedagio_modelo), 0, 'N', false
  from korv_conjunto_vigencia;

-- Delivery fee bands, ad valorem by airport pair and by city pair for the sets' validities.
insert into dbo.generalidadeitem_txentrega (sig_grupocliente, seq_generalidade, vigencia, limite_kg, valor, excedente)
select v.grupo, v.seq, v.vigencia, l.kg, 30 + l.kg / 10, 0.25
  from korv_conjunto_vigencia v, (values (50), (150), (500)) as l (kg)
 where v.g % 3 = 0;

insert into dbo.generalidadeitem_siglaaerea (sig_grupocliente, seq_generalidade, vigencia, sig_origem, sig_destino,
                                             advalorem)
select v.grupo, v.seq, v.vigencia, a.siglas[1 + (v.g + p * 17) % a.n], a.siglas[1 + (v.g * 3 + 5 + p * 29) % a.n], 0.2
  from korv_conjunto_vigencia v, generate_series(0, 4) p,
       (select array_agg(sigla order by sigla) as siglas, count(*)::integer as n from dbo.siglaaerea) a
 where a.siglas[1 + (v.g + p * 17) % a.n] <> a.siglas[1 + (v.g * 3 + 5 + p * 29) % a.n]
on conflict do nothing;

create temp table korv_cidade_indice on commit drop as
select row_number() over (order by codigo) - 1 as i, codigo from dbo.cidade;

insert into dbo.generalidadeitem_cidade (sig_grupocliente, seq_generalidade, vigencia, cid_origem, cid_destino,
                                         advalorem)
select v.grupo, v.seq, v.vigencia, o.codigo, d.codigo, 0.15
  from korv_conjunto_vigencia v, generate_series(0, 4) p, korv_cidade_indice o, korv_cidade_indice d
 where o.i = (v.g * 7 + p * 1013) % (select count(*) from korv_cidade_indice)
   and d.i = (v.g * 13 + 501 + p * 701) % (select count(*) from korv_cidade_indice)
   and o.codigo <> d.codigo
on conflict do nothing;

-- Which set a client's tariff takes, for one client in ten of the groups, and the exceptions by
-- pair of cities of the groups' air tariffs.
insert into dbo.tarifa_generalidade (cod_cnpj_cpf, tipo_tarifa, sig_tarifa, mod_tarifa, loc_origem, loc_destino,
                                     sig_generalidade, mod_generalidade)
select c.codigo_cnpj_cpf, 'A', c.sig_grupoaerea, 1, l.o, l.d, c.sig_grupogeneralidade, 1
  from dbo.cliente c, (values ('C', 'C'), ('C', 'I'), ('I', 'C'), ('I', 'I')) as l (o, d)
 where c.codigo_cnpj_cpf like '40%' and c.sig_grupoaerea ~ '^[0-9]' and right(c.codigo_cnpj_cpf, 7)::bigint % 10 = 0;

insert into dbo.tarifa_generalidade_excessao (tipo_tarifa, sig_tarifa, mod_tarifa, id_cidade_origem,
                                              id_cidade_destino, sig_generalidade, mod_generalidade)
select 'A', v.grupo, 1, o.codigo, d.codigo, v.grupo, 1
  from korv_conjunto v, generate_series(0, 4) p, korv_cidade_indice o, korv_cidade_indice d
 where v.seq = 1
   and o.i = (v.g * 11 + p * 997) % (select count(*) from korv_cidade_indice)
   and d.i = (v.g * 17 + 333 + p * 577) % (select count(*) from korv_cidade_indice)
   and o.codigo <> d.codigo
on conflict do nothing;

-- @part services
-- @done select count(*) >= 600000 from dbo.servico where cd_cnpj_cpf like '40%'
-- Every client has an air and a road service on its groups' tariffs (the standard group's for
-- groups without a road model), one client in three an express one too.
create temp table korv_servico on commit drop as
select c.codigo_cnpj_cpf as cnpj, substr(c.codigo_cnpj_cpf, 3, 6) as chave, s.*, c.sig_grupoaerea as grupo,
       exists (select 1 from dbo.tarrodmod m where m.sig_grupocliente = c.sig_gruporodoviario and m.sequencia = 1)
         as tem_rod,
       exists (select 1 from dbo.tarexpressamod m where m.sig_grupocliente = c.sig_grupoaerea and m.sequencia = 1)
         as tem_exp,
       c.sig_gruporodoviario as grupo_rod
  from dbo.cliente c
 cross join lateral (values (1, 'A', 'AEREO CONVENCIONAL', 'CONV', 'AÉREO', 'AÉREO NACIONAL', '02'),
                            (2, 'R', 'RODOVIARIO', 'ROD', 'RODOVIÁRIO', 'RODOVIÁRIO NACIONAL', '01'),
                            (3, 'E', 'EXPRESSO', 'EXP', 'AÉREO EMERGENCIAL', 'AÉREO NACIONAL', '02'))
         as s (n, tarifa, descricao, tipo, modal, analise, cte)
 where c.codigo_cnpj_cpf like '40%';

insert into dbo.servico (cd_cnpj_cpf, ds_servico, tp_servico, cd_servico, tp_tarifa, sig_tarifa, mod_tarifa,
                         id_modal, id_analise_resultado, cd_modal_cte, id_embarque_tipo, limite_peso,
                         tx_emergencia, trata_como_emergencia, tx_entrega, usua_inclusao)
select s.cnpj, s.descricao, s.tipo, 'S' || s.chave || '-' || s.n, s.tarifa,
       case when s.tarifa = 'R' and not s.tem_rod then 'PAD' when s.tarifa = 'R' then s.grupo_rod else s.grupo end,
       1, m.id_modal, a.id_analise_resultado, s.cte, 1, case s.tarifa when 'R' then 3000 else 1000 end,
       s.tarifa = 'E', s.tarifa = 'E', true, 'ADMIN'
  from korv_servico s
  join dbo.operacao_modal m on m.ds_modal = s.modal
  join dbo.operacao_analise_resultado a on a.ds_analise_resultado = s.analise
 where s.n < 3 or (s.tem_exp and s.chave::integer % 3 = 0);

-- Services that round the cubage or set the localization of an airport.
insert into dbo.servico_arredonda_cubagem (id_servico, fracao_kg)
select id_servico, 0.5 from dbo.servico where cd_cnpj_cpf like '40%' and id_servico % 20 = 0;
insert into dbo.servico_localizacao (id_servico, sig_siglaaerea, localizacao)
select s.id_servico, a.siglas[1 + s.id_servico % a.n], 'C'
  from dbo.servico s,
       (select array_agg(sigla order by sigla) as siglas, count(*)::integer as n from dbo.siglaaerea
         where sigla like 'Z%') a
 where s.cd_cnpj_cpf like '40%' and s.id_servico % 25 = 0;

-- @part dispatch notes
-- @done select count(*) >= 2000000 from dbo.nota_despacho
-- 2,000,000 notes of the generated clients from 2022 to February 2026, numbered after the notes
-- already there in each company group, with one to three cubage rows and one or two NFs each.
-- The three tables' secondary indexes are built and their foreign keys checked after the rows.
set local work_mem = '256MB';
select pg_temp.korv_inicia_carga(array['dbo.nota_despacho', 'dbo.nota_despacho_cubagem',
                                       'dbo.nota_despacho_notafiscal']::regclass[]);
create temp table korv_cli on commit drop as
select row_number() over (order by c.codigo_cnpj_cpf)::integer - 1 as i, c.codigo_cnpj_cpf as cnpj, c.nome,
       c.sig_grupoaerea, c.sig_gruporodoviario, c.sig_grupogeneralidade, c.endereco, c.cep,
       cid.descricao as cidade, cid.sig_estado, cid.sig_siglaaerea, cid.localizacao,
       (select min(s.id_servico) from dbo.servico s where s.cd_cnpj_cpf = c.codigo_cnpj_cpf and s.tp_tarifa = 'A')
         as servico_aereo,
       (select min(s.id_servico) from dbo.servico s where s.cd_cnpj_cpf = c.codigo_cnpj_cpf and s.tp_tarifa = 'R')
         as servico_rod
  from dbo.cliente c join dbo.cidade cid on cid.codigo = c.cod_cidade
 where c.codigo_cnpj_cpf like '40%';
create unique index on korv_cli (i);
analyze korv_cli;

create temp table korv_nd on commit drop as
select n, 1 + n % 3 as grupo,
       coalesce((array[(select ultimo_numero from dbo.nota_despacho_numero where cod_grupoempresa = 1),
                       (select ultimo_numero from dbo.nota_despacho_numero where cod_grupoempresa = 2),
                       (select ultimo_numero from dbo.nota_despacho_numero where cod_grupoempresa = 3)])[1 + n % 3], 0)
         + n / 3 + 1 as numero,
       abs(hashint8(n)) % (select count(*) from korv_cli) as rem,
       abs(hashint8(n + 7777777)) % (select count(*) from korv_cli) as dest,
       case when n % 4 = 0 then 'R' else 'A' end as tipo,
       case when n % 5 = 0 then 'F' else 'C' end as cif_fob,
       timestamp '2022-01-01 08:00' + (n::double precision / 2000000 * 1520) * interval '1 day'
         + (abs(hashint8(n + 3)) % 600) * interval '1 minute' as emissao,
       1 + abs(hashint8(n + 11)) % 40 as volumes,
       round((1 + abs(hashint8(n + 13)) % 50000 / 100.0)::numeric, 2) as peso,
       round((100 + abs(hashint8(n + 17)) % 2000000 / 100.0)::numeric, 2) as valor_nf,
       round((60 + abs(hashint8(n + 19)) % 90000 / 100.0)::numeric, 2) as frete
  from generate_series(0, 1999999) n;

insert into dbo.nota_despacho
  (cod_grupoempresa, numero_nd, sigla_grupoempresa, tipo_nd_ctrc, status, status_transacao, status_carga, preemissao,
   nota_impressa, data_emissao, operador, data_prevista_entrega, cif_fob, avista,
   rem_cod_cnpj_cpf, rem_nome, rem_siglaaerea, rem_endereco_log, rem_endereco, rem_cidade, rem_estado, rem_cep,
   rem_localizacao, dest_cod_cnpj_cpf, dest_nome, dest_siglaaerea, dest_endereco_log, dest_endereco, dest_cidade,
   dest_estado, dest_cep, dest_localizacao, conteudo, embalagem, quant_tot_volume, quant_tot_pesoreal,
   quant_tot_pesocubado, quant_tot_pesotaxado, quant_tot_pesofaixa, inf_quant_pesofaixa, quant_pecas,
   valor_tot_nota_fiscal, qt_tot_nota_fiscal, tipo_tabela, sig_grupoaerea, mod_aerea, sig_gruporodoviario,
   mod_rodoviario, sig_grupogeneralidade, mod_generalidade, ext_id_servico, kmrodado_valor, calc_txminima,
   tarifa_calc, tarifa_valor, advalorem_calc, advalorem_valor, coleta_calc, coleta_valor, despacho_calc,
   despacho_valor, entrega_calc, entrega_valor, emergencia_calc, emergencia_valor, redespacho_calc,
   redespacho_valor, hotsituation_calc, hotsituation_valor, suframa_calc, suframa_valor, outros_calc, outros_valor,
   desconto_calc, desconto_valor, valor_tot_frete_nd, ext_aliq_icms, ext_base_calculo, ext_valor_icms,
   cancel_motivo, cancel_usua)
select k.grupo, k.numero, e.sigla, 'N', case when k.n % 100 = 0 then 'C' else 'L' end, 'OK', 'N', 'N',
       'S', k.emissao, 'ADMIN', k.emissao + interval '2 days', k.cif_fob, 'N',
       r.cnpj, r.nome, r.sig_siglaaerea, 'RUA', r.endereco, r.cidade, r.sig_estado, r.cep, r.localizacao,
       d.cnpj, d.nome, d.sig_siglaaerea, 'RUA', d.endereco, d.cidade, d.sig_estado, d.cep, d.localizacao,
       'DIVERSOS', 'CAIXA', k.volumes, k.peso, 0, k.peso, 0, 'S', 0,
       k.valor_nf, 1 + k.n % 2, k.tipo,
       case when k.tipo = 'A' then p.sig_grupoaerea end, case when k.tipo = 'A' then 1 end,
       case when k.tipo = 'R' then p.sig_gruporodoviario end, case when k.tipo = 'R' then 1 end,
       p.sig_grupogeneralidade, 1, case when k.tipo = 'A' then p.servico_aereo else p.servico_rod end, 0, 'N',
       'S', k.frete, 'S', round(k.valor_nf * 0.003, 2), 'S', 45, 'S', 12.5, 'S', 45, 'N', 0, 'N', 0, 'N', 0,
       'N', 0, 'S', 0, 'S', 0, k.frete + round(k.valor_nf * 0.003, 2) + 102.5, 12,
       k.frete + round(k.valor_nf * 0.003, 2) + 102.5, round((k.frete + round(k.valor_nf * 0.003, 2) + 102.5) * 0.12, 2),
       '', ''
  from korv_nd k
  join dbo.grupoempresa e on e.codigo = k.grupo
  join korv_cli r on r.i = k.rem
  join korv_cli d on d.i = k.dest
  join korv_cli p on p.i = case k.cif_fob when 'F' then k.dest else k.rem end;
-- The notes' statistics, taken inside this transaction (it counts its own rows): without them
-- the key checks of the cubage and NF rows below are planned on the demo's few notes and may
-- walk an index of another leading column for every row.
analyze dbo.nota_despacho;

insert into dbo.nota_despacho_cubagem (cod_grupoempresa, numero_nd, sequencia_cubagem, peso_real, comprimento, altura,
                                       largura, qtde_volume, padrao_cubagem, tot_peso_cubado, total_qtde_cub)
select k.grupo, k.numero, s, round(k.peso / (1 + k.n % 3), 2), 20 + (k.n + s) % 80, 15 + (k.n * 3 + s) % 60,
       10 + (k.n * 7 + s) % 50, 1 + (k.n + s) % 5, case k.tipo when 'R' then '300' else '167' end,
       round(((20 + (k.n + s) % 80) * (15 + (k.n * 3 + s) % 60) * (10 + (k.n * 7 + s) % 50)
              * (1 + (k.n + s) % 5))::numeric / 1000000 * case k.tipo when 'R' then 300 else 167 end, 4),
       round(((20 + (k.n + s) % 80) * (15 + (k.n * 3 + s) % 60) * (10 + (k.n * 7 + s) % 50)
              * (1 + (k.n + s) % 5))::numeric / 1000000, 4)
  from korv_nd k, generate_series(1, 3) s
 where s <= 1 + k.n % 3;

insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, numero_notafiscal,
                                          data_notafiscal, valor_notafiscal, serie_nf, qt_volumes, tp_complemento)
select k.grupo, k.numero, s, (100000 + (k.n * 2 + s) % 9000000)::text, k.emissao::date - 1,
       round(k.valor_nf / (1 + k.n % 2), 2), '1', 1, 'N'
  from korv_nd k, generate_series(1, 2) s
 where s <= 1 + k.n % 2;

select pg_temp.korv_termina_carga();
select pg_temp.korv_acerta_numeracao_nd();

-- @part service options
-- @done select count(*) >= 990000 from dbo.servico_cidade_siglaaerea_trecho
-- What the offer and the places read in every Calcular: 1,000,000 city rows and 1,000,000 legs of
-- the generated services on the generated cities, and 500,000 tax-id filters that refuse pairs
-- no note has (the demo notes are offered and placed as before).
set local work_mem = '256MB';
create temp table korv_servico_opcao on commit drop as
select row_number() over (order by s.id_servico)::integer - 1 as i, s.id_servico
  from dbo.servico s where s.cd_cnpj_cpf like '40%';
create temp table korv_cidade_opcao on commit drop as
select row_number() over (order by c.codigo)::integer - 1 as i, c.codigo, c.sig_siglaaerea
  from dbo.cidade c where c.descricao like 'CIDADE %' and c.sig_siglaaerea is not null;
create unique index on korv_cidade_opcao (i);
analyze korv_servico_opcao;
analyze korv_cidade_opcao;

insert into dbo.servico_cidade_siglaaerea (id_servico, id_cidade, sig_siglaaerea, localizacao, redespacho, km_rodado,
                                           usuario)
select s.id_servico, c.codigo, c.sig_siglaaerea, case when (s.i + k) % 3 = 0 then 'I' else 'C' end,
       (s.i + k) % 7 = 0, ((s.i * 13 + k) % 90)::numeric, 'ADMIN'
  from korv_servico_opcao s, generate_series(0, 1) k, korv_cidade_opcao c
 where c.i = (s.i * 31 + k * 7919) % (select count(*) from korv_cidade_opcao)
   and s.i * 2 + k < 1000000
on conflict do nothing;

insert into dbo.servico_cidade_siglaaerea_trecho (id_servico, id_cidade, id_cidade_destino, sig_siglaaerea, localizacao,
                                                  sig_siglaaerea_destino, localizacao_destino, redespacho, km_rodado,
                                                  usuario)
select s.id_servico, o.codigo, d.codigo, o.sig_siglaaerea, 'C', d.sig_siglaaerea,
       case when (s.i + k) % 4 = 0 then 'I' else 'C' end, false, ((s.i + k) % 120)::numeric, 'ADMIN'
  from korv_servico_opcao s, generate_series(0, 1) k, korv_cidade_opcao o, korv_cidade_opcao d
 where o.i = (s.i * 17 + k * 104729) % (select count(*) from korv_cidade_opcao)
   and d.i = (s.i * 23 + 5 + k * 7907) % (select count(*) from korv_cidade_opcao)
   and o.codigo <> d.codigo
   and s.i * 2 + k < 1000100
on conflict do nothing;

insert into dbo.servico_filtro_cnpj (id_servico, rem_cod_cnpj_cpf, dest_cod_cnpj_cpf, criterio_inverso)
select s.id_servico, '9' || lpad(s.i::text, 13, '0'), case when s.i % 2 = 0 then null else '8' || lpad(s.i::text, 13, '0') end,
       'S'
  from korv_servico_opcao s
 where s.i < 500000;
