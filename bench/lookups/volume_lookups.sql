-- The volumes of the note and NF lookups: 10,000,000 dispatch notes with one NF of goods each,
-- and 10,000,000 service NFs of 100,000 clients, laid over the demo seed of the benchmark
-- database (the lookups bench keeps them between runs; use a database of its own, since the
-- dispatch bench expects its own volumes).
--
-- Same layout as the dispatch bench's volume file: each part starts with "-- @part NAME" and a
-- line "-- @done QUERY" (true when the part's rows are there already); a part that is not done
-- runs whole, in one transaction. Rows are generated set-wise from generate_series and hashes of
-- the row number, so a rebuilt database gets the same rows.
--
-- Names are built from syllables, so that a typed piece of a name is found in a share of the rows
-- that depends on its length, as in a real client list: a whole name in a few dozen notes, a
-- syllable pair in a few thousand, a single syllable in hundreds of thousands.

-- @part helpers (no check: runs before any part that fills)
-- The name of generated client i (0 to 99,999): a kind of business, a made-up surname of three
-- syllables and a company form.
create or replace function pg_temp.korv_nome(i integer) returns varchar language sql immutable as $$
  select (array['COMERCIAL', 'INDUSTRIA', 'DISTRIBUIDORA', 'TRANSPORTES', 'LOJAS', 'SUPERMERCADO', 'FARMACIA',
                'CONFECCOES', 'METALURGICA', 'ELETRONICA', 'AUTO PECAS', 'PAPELARIA', 'MOVEIS', 'CALCADOS',
                'ALIMENTOS', 'QUIMICA'])[1 + i % 16]
         || ' '
         || (array['BA', 'CA', 'DE', 'FO', 'GU', 'LI', 'MA', 'NO', 'PE', 'RI', 'SA', 'TO', 'VA', 'ZE', 'QUI',
                   'BRU', 'CRI', 'FLA', 'GRA', 'PRO', 'TRE', 'VIL', 'MON', 'SAN', 'CAR', 'LEM', 'NAS', 'OLI',
                   'RAN', 'TEL'])[1 + (i / 16) % 30]
         || (array['BA', 'CA', 'DE', 'FO', 'GU', 'LI', 'MA', 'NO', 'PE', 'RI', 'SA', 'TO', 'VA', 'ZE', 'QUI',
                   'BRU', 'CRI', 'FLA', 'GRA', 'PRO', 'TRE', 'VIL', 'MON', 'SAN', 'CAR', 'LEM', 'NAS', 'OLI',
                   'RAN', 'TEL'])[1 + (i / 480) % 30]
         || (array['BA', 'CA', 'DE', 'FO', 'GU', 'LI', 'MA', 'NO', 'PE', 'RI', 'SA', 'TO', 'VA', 'ZE', 'QUI',
                   'BRU', 'CRI', 'FLA', 'GRA', 'PRO', 'TRE', 'VIL', 'MON', 'SAN', 'CAR', 'LEM', 'NAS', 'OLI',
                   'RAN', 'TEL'])[1 + (i / 14400) % 30]
         || ' '
         || (array['LTDA', 'S/A', 'EIRELI', 'ME', 'EPP', 'E CIA LTDA', 'COMERCIO LTDA'])[1 + (i / 7) % 7]
$$;

-- @part clients
-- @done select count(*) >= 100000 from dbo.cliente where codigo_cnpj_cpf like '5%'
insert into dbo.cliente (codigo_cnpj_cpf, tipo_fj, nome, cod_grupoempresa, usuario)
select '5' || lpad(i::text, 13, '0'), 'J', pg_temp.korv_nome(i), 1 + i % 3, 'ADMIN'
  from generate_series(0, 99999) i;

-- @part dispatch notes
-- @done select count(*) >= 10000000 from dbo.nota_despacho
-- Ten years of notes of the three company groups, numbered after the notes already there in each
-- group, each with the columns the note lookup shows and filters on (and one NF of goods).
set local work_mem = '256MB';
-- The generated rows are consistent by construction: the foreign keys are not checked row by row.
set local session_replication_role = replica;
create temp table korv_nd on commit drop as
select n, 1 + n % 3 as grupo,
       coalesce((select max(numero_nd) from dbo.nota_despacho where cod_grupoempresa = 1 + n % 3), 0) + n / 3 + 1
         as numero,
       (abs(hashint8(n)) % 100000)::integer as rem,
       timestamp '2016-03-01 07:00' + (n::double precision / 10000000 * 3650) * interval '1 day'
         + (abs(hashint8(n + 3)) % 660) * interval '1 minute' as emissao,
       round((60 + abs(hashint8(n + 19)) % 90000 / 100.0)::numeric, 2) as frete
  from generate_series(0, 9999999) n;

insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, tipo_nd_ctrc, status,
                               status_transacao, data_emissao, operador, cif_fob, rem_cod_cnpj_cpf, rem_nome,
                               ext_cod_ctrc, ext_cod_house, nr_formulario, valor_tot_frete_nd)
select k.grupo, k.numero, e.sigla, 'N', case when k.n % 100 = 0 then 'C' else 'L' end, 'OK', k.emissao, 'ADMIN',
       'C', '5' || lpad(k.rem::text, 13, '0'), pg_temp.korv_nome(k.rem),
       case when k.n % 2 = 0 then 1000000 + k.n / 2 end, case when k.n % 3 = 0 then 'H' || (2000000 + k.n / 3) end,
       case when k.n % 5 = 0 then 3000000 + k.n / 5 end, k.frete
  from korv_nd k join dbo.grupoempresa e on e.codigo = k.grupo;

insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, numero_notafiscal,
                                          data_notafiscal, valor_notafiscal, serie_nf, qt_volumes, tp_complemento)
select k.grupo, k.numero, 1, (100000 + abs(hashint8(k.n + 5)) % 9000000)::text, k.emissao::date - 1,
       round(k.frete * 20, 2), '1', 1, 'N'
  from korv_nd k;

select pg_temp.korv_acerta_numeracao_nd();

-- @part service NFs
-- @done select count(*) >= 10000000 from dbo.nota_fiscal
-- Ten years of service NFs of the three company groups, numbered 1 onwards in each, of the
-- generated clients.
set local session_replication_role = replica;
insert into dbo.nota_fiscal (num_nf, cod_grupoempresa, serie_nf, siglaaerea, cnpj, condpagto, natuoper, prestserv,
                             vlrtot_nf, data_emissao, operador, tp_cancelado)
select 1000 + n / 3, 1 + n % 3, '1', (array['GRU', 'VCP', 'CNF', 'CWB', 'POA'])[1 + n % 5],
       '5' || lpad((abs(hashint8(n + 29)) % 100000)::text, 13, '0'), '30 DIAS',
       (select min(codigo) from dbo.nota_fiscal_natoperacao), (select min(codigo) from dbo.nota_fiscal_servico),
       round((100 + abs(hashint8(n + 31)) % 5000000 / 100.0)::numeric, 2),
       timestamp '2016-03-01 07:00' + (n::double precision / 10000000 * 3650) * interval '1 day', 'ADMIN',
       case when n % 200 = 0 then 'S' else 'N' end
  from generate_series(0, 9999999) n;

-- @part pick-up notes
-- @done select count(*) >= 200 from dbo.nota_despacho where cod_grupoempresa_coleta = 1 and cod_coleta = 990001
-- A large pick-up of group 1: two hundred of the generated notes came from it, each counted whole
-- at the check-in (one NF-e per note).
insert into dbo.coleta (cod_grupoempresa, numero_coleta, sigla_grupoempresa, status, cod_cnpj_cpf_remetente,
                        data_hora_emissao, data_hora_para_coleta, status_transacao)
select 1, 990001, g.sigla, 'L', '50000000000001', localtimestamp, localtimestamp, 'OK'
  from dbo.grupoempresa g where g.codigo = 1
on conflict do nothing;
create temp table korv_notas_coleta on commit drop as
select numero_nd, row_number() over (order by numero_nd) as ordem
  from dbo.nota_despacho where cod_grupoempresa = 1 and numero_nd > 1000000 order by numero_nd limit 200;
update dbo.nota_despacho n set cod_grupoempresa_coleta = 1, cod_coleta = 990001, quant_tot_volume = 2,
       quant_tot_pesotaxado = 10
  from korv_notas_coleta k where n.cod_grupoempresa = 1 and n.numero_nd = k.numero_nd;
insert into dbo.coleta_danfe (cod_grupoempresa, numero_coleta, cd_chaveacesso, nr_nf, qt_vol, cod_grupoempresa_nd, numero_nd)
select 1, 990001, '3526035000000000000155001' || lpad(k.ordem::text, 19, '0'), k.ordem::text, 2, 1, k.numero_nd
  from korv_notas_coleta k;

-- @part earlier parties
-- @done select count(*) >= 100000 from dbo.remetente_anterior_nd
-- The generated notes were written without their triggers: their senders join the addresses the
-- party lookups list, each distinct address once.
insert into dbo.remetente_anterior_nd (rem_cod_cnpj_cpf, rem_nome, rem_siglaaerea, rem_endereco, rem_fone, rem_bairro,
                                       rem_cidade, rem_estado, rem_cep)
select distinct rem_cod_cnpj_cpf, rem_nome, rem_siglaaerea, rem_endereco, rem_fone, rem_bairro, rem_cidade, rem_estado,
       rem_cep
  from dbo.nota_despacho where rem_nome is not null
on conflict do nothing;
