-- The warehouse's volumes over the dispatch bench's: 200,000 pick-ups of 20,000 senders,
-- 2,000,000 NF-e received from them (100 per sender, a year old: no pick-up of today takes
-- them), 1,000,000 CT-e, 5,000,000 volume readings, and the pick-up the bench checks in: 500
-- NF-e of today's sender.

-- @part pick-ups
-- @done select count(*) >= 200000 from dbo.coleta where numero_coleta between 5000001 and 5200000
insert into dbo.coleta (cod_grupoempresa, numero_coleta, status, emergencia, pagador, cod_cnpj_cpf_remetente,
                        data_hora_para_coleta, data_hora_emissao, status_transacao)
select 1, 5000000 + i, 'E', 'N', 'C', '9' || lpad((i % 20000)::text, 13, '0'),
       localtimestamp - make_interval(days => 30 + i % 300), localtimestamp - make_interval(days => 30 + i % 300), 'OK'
  from generate_series(1, 200000) i
on conflict do nothing;

-- @part NF-e received
-- @done select count(*) >= 2000000 from nfe.tbdimportanfe where cd_danfe like '41%'
insert into nfe.tbdimportanfe (cd_danfe, numero_nf, serie_nf, dt_emissao, valor_nf)
select '41' || lpad(i::text, 23, '0') || lpad(i::text, 9, '0') || '1' || lpad(i::text, 9, '0'), i::text, '1',
       current_date - 400, 100
  from generate_series(1, 2000000) i;
insert into nfe.tbdimportanfe_participante (cd_danfe, tipo, cnpj, nome)
select '41' || lpad(i::text, 23, '0') || lpad(i::text, 9, '0') || '1' || lpad(i::text, 9, '0'), 'E',
       '9' || lpad((i % 20000)::text, 13, '0'), 'REMETENTE BENCH'
  from generate_series(1, 2000000) i;

-- @part CT-e
-- @done select count(*) >= 1000000 from dbo.cte where cd_cte like '42%'
-- One CT-e per ND, as an ND has; every thousandth on a note of the database (the search joins
-- the note), the others on notes of a group of their own.
insert into dbo.cte (cd_cte, cod_grupoempresa, numero_nd, tp_modal, xml_cte, status, dt_emissao)
select '42' || lpad(i::text, 23, '0') || lpad(i::text, 9, '0') || '1' || lpad(i::text, 9, '0'),
       case when i % 1000 = 0 then n.cod_grupoempresa else 1 end,
       case when i % 1000 = 0 then n.numero_nd else 10000000 + i end, '02', '<cte/>', 100,
       localtimestamp - make_interval(mins => i)
  from generate_series(1, 1000000) i
  cross join lateral (select x.cod_grupoempresa, x.numero_nd from dbo.nota_despacho x
                       order by x.cod_grupoempresa, x.numero_nd limit 1) n;

-- @part volume readings
-- @done select count(*) >= 5000000 from dbo.volume_leitura
insert into dbo.volume_leitura (serial, cod_grupoempresa, numero_nd, cd_chaveacesso, nr_vol, resp_leitura)
select 'V' || i, 1, 1 + i % 100000,
       '41' || lpad((1 + i % 2000000)::text, 23, '0') || lpad((1 + i % 2000000)::text, 9, '0') || '1'
         || lpad((1 + i % 2000000)::text, 9, '0'), 1 + i % 10, 'BENCH'
  from generate_series(1, 5000000) i;

-- @part the pick-up checked in
-- @done select count(*) >= 500 from dbo.coleta_danfe where numero_coleta = 5999999
insert into dbo.coleta (cod_grupoempresa, numero_coleta, status, emergencia, pagador, cod_cnpj_cpf_remetente,
                        data_hora_para_coleta, data_hora_emissao, status_transacao)
values (1, 5999999, 'L', 'N', 'C', '11222333000181', localtimestamp, localtimestamp, 'OK')
on conflict do nothing;
insert into dbo.coleta_danfe (cod_grupoempresa, numero_coleta, cd_chaveacesso, nr_nf)
select 1, 5999999, '4399' || lpad(i::text, 21, '0') || lpad(i::text, 9, '0') || '1' || lpad(i::text, 9, '0'), i::text
  from generate_series(1, 500) i;
