-- The reasons for a change of client tariffs and surcharges, and the demo tariffs: the standard
-- group's air tariff from São Paulo (Guarulhos, Congonhas, Viracopos) to Belo Horizonte
-- (Confins) and Rio de Janeiro (Galeão, Santos Dumont) in force since the start of 2026, and its
-- road tariff from Guarulhos to Confins.
insert into dbo.motivos_tipo (tp_motivo, ds_motivo_tipo, usua_inclusao, dt_inclusao) values
  (5, 'ALTERAÇÃO DE TARIFA DE CLIENTE', 'ADMIN', localtimestamp);
insert into dbo.motivos (tp_motivo, seq, ds_motivo, tp_pareto, id_korvgrupo, informa_nd_original) values
  (5, 1, 'REAJUSTE ANUAL', 'T', 3, 'N'),
  (5, 2, 'NEGOCIAÇÃO COMERCIAL', 'R', 3, 'N'),
  (5, 3, 'CORREÇÃO DE DIGITAÇÃO', 'T', 2, 'N');

insert into tarifario.taraereaorigem (sig_grupocliente, seq_modelo, sig_origem)
select 'PAD', 1, o from unnest(array['GRU', 'CGH', 'VCP']) as o;
insert into tarifario.taraereadestino (sig_grupocliente, seq_modelo, sig_origem, sig_destino)
select 'PAD', 1, o, d from unnest(array['GRU', 'CGH', 'VCP']) as o, unnest(array['CNF', 'GIG', 'SDU']) as d;

-- Rio costs a little more than Belo Horizonte; Viracopos a little more than the capital's
-- airports. The first band is a fixed freight, the others are priced per kilo, and above the last
-- band each kilo more costs the exceeding kilo.
create temp table rota_demo as
select o, d, round((case when d = 'CNF' then 1.00 else 1.12 end) * (case when o = 'VCP' then 1.05 else 1.00 end), 2)
         as fator
  from unnest(array['GRU', 'CGH', 'VCP']) as o, unnest(array['CNF', 'GIG', 'SDU']) as d;

insert into tarifario.taraereavigencia (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia,
                                        exced_kilo, taxa_min_faixa, desc_faixa, desc_advalorem, desc_total,
                                        padrao_cubagem)
select 'PAD', 1, o, d, date '2026-01-01', round(2.45 * fator, 2), round(95 * fator, 2), 0, 0, 0, '167'
  from rota_demo;

insert into tarifario.taraereapeso (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia, sequencia,
                                    peso_de, peso_ate, valor, desconto, valor_fixo, tarifa_adicional, taxa_minima)
select 'PAD', 1, r.o, r.d, date '2026-01-01', f.sequencia, f.peso_de, f.peso_ate, round(f.valor * r.fator, 2), 0,
       f.valor_fixo, 0, 0
  from rota_demo r,
       (values (1, 0, 25, 95.00, 'S'), (2, 26, 50, 3.40, 'N'), (3, 51, 300, 3.10, 'N'),
               (4, 301, 500, 2.85, 'N'), (5, 501, 1000, 2.60, 'N'))
         as f (sequencia, peso_de, peso_ate, valor, valor_fixo);

drop table rota_demo;

insert into tarifario.tarrodorigem (sig_grupocliente, seq_modelo, sig_origem) values ('PAD', 1, 'GRU');
insert into tarifario.tarroddestino (sig_grupocliente, seq_modelo, sig_origem, sig_destino)
values ('PAD', 1, 'GRU', 'CNF');
insert into tarifario.tarrodvigencia (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia, exced_kilo,
                                      taxa_min_faixa, padrao_cubagem)
values ('PAD', 1, 'GRU', 'CNF', date '2026-01-01', 0.95, 120.00, '300');
insert into tarifario.tarrodpeso (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia, sequencia,
                                  peso_de, peso_ate, valor, desconto, valor_fixo, tarifa_adicional, taxa_minima)
values ('PAD', 1, 'GRU', 'CNF', date '2026-01-01', 1, 0, 100, 120.00, 0, 'S', 0, 0),
       ('PAD', 1, 'GRU', 'CNF', date '2026-01-01', 2, 101, 500, 1.15, 0, 'N', 0, 0),
       ('PAD', 1, 'GRU', 'CNF', date '2026-01-01', 3, 501, 3000, 1.05, 0, 'N', 0, 0);

-- The road tariff also from Guarulhos to Galeão and from Viracopos to Guarulhos (the demo notes'
-- road routes), priced as Guarulhos to Confins.
insert into tarifario.tarroddestino (sig_grupocliente, seq_modelo, sig_origem, sig_destino)
values ('PAD', 1, 'GRU', 'GIG');
insert into tarifario.tarrodorigem (sig_grupocliente, seq_modelo, sig_origem) values ('PAD', 1, 'VCP');
insert into tarifario.tarroddestino (sig_grupocliente, seq_modelo, sig_origem, sig_destino)
values ('PAD', 1, 'VCP', 'GRU');
insert into tarifario.tarrodvigencia (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia, exced_kilo,
                                      taxa_min_faixa, padrao_cubagem)
select v.sig_grupocliente, v.seq_modelo, r.o, r.d, v.vigencia, v.exced_kilo, v.taxa_min_faixa, v.padrao_cubagem
  from tarifario.tarrodvigencia v, (values ('GRU', 'GIG'), ('VCP', 'GRU')) as r (o, d)
 where v.sig_grupocliente = 'PAD' and v.seq_modelo = 1 and v.sig_origem = 'GRU' and v.sig_destino = 'CNF';
insert into tarifario.tarrodpeso (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia, sequencia,
                                  peso_de, peso_ate, valor, desconto, valor_fixo, tarifa_adicional, taxa_minima)
select p.sig_grupocliente, p.seq_modelo, r.o, r.d, p.vigencia, p.sequencia, p.peso_de, p.peso_ate, p.valor, p.desconto,
       p.valor_fixo, p.tarifa_adicional, p.taxa_minima
  from tarifario.tarrodpeso p, (values ('GRU', 'GIG'), ('VCP', 'GRU')) as r (o, d)
 where p.sig_grupocliente = 'PAD' and p.seq_modelo = 1 and p.sig_origem = 'GRU' and p.sig_destino = 'CNF';

-- The client company's own air tariff (group ACM) from Guarulhos to Confins: 5 % below the
-- standard one.
insert into tarifario.taraereaorigem (sig_grupocliente, seq_modelo, sig_origem) values ('ACM', 1, 'GRU');
insert into tarifario.taraereadestino (sig_grupocliente, seq_modelo, sig_origem, sig_destino)
values ('ACM', 1, 'GRU', 'CNF');
insert into tarifario.taraereavigencia (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia,
                                        exced_kilo, taxa_min_faixa, desc_faixa, desc_advalorem, desc_total,
                                        padrao_cubagem)
select 'ACM', 1, v.sig_origem, v.sig_destino, v.vigencia, round(v.exced_kilo * 0.95, 2), round(v.taxa_min_faixa * 0.95, 2),
       v.desc_faixa, v.desc_advalorem, v.desc_total, '200'
  from tarifario.taraereavigencia v
 where v.sig_grupocliente = 'PAD' and v.seq_modelo = 1 and v.sig_origem = 'GRU' and v.sig_destino = 'CNF';
insert into tarifario.taraereapeso (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia, sequencia,
                                    peso_de, peso_ate, valor, desconto, valor_fixo, tarifa_adicional, taxa_minima)
select 'ACM', 1, p.sig_origem, p.sig_destino, p.vigencia, p.sequencia, p.peso_de, p.peso_ate, round(p.valor * 0.95, 2),
       p.desconto, p.valor_fixo, p.tarifa_adicional, p.taxa_minima
  from tarifario.taraereapeso p
 where p.sig_grupocliente = 'PAD' and p.seq_modelo = 1 and p.sig_origem = 'GRU' and p.sig_destino = 'CNF';

-- The client tariff tables, their record procedures and lookups belong to the tariff catalog:
-- with the switch "redirecionatarifario" the screens reach them through the tariff connection.
insert into dbo.config_connection (objectname, databasename)
select upper(o), 'TARIFARIO'
  from unnest(array['taraerea', 'tarrod', 'tarexpressa', 'tarcorreio']) as p,
       unnest(array['mod', 'origem', 'destino', 'vigencia', 'peso', 'modpesorealexcecao']) as n,
       lateral (values (p || n), ('stored_iae_' || p || n)) as x (o)
union all
select upper(o), 'TARIFARIO'
  from unnest(array['tarifa_vigencia_tipo', 'stored_iae_tarifa_vigencia_tipo', 'view_pesquisatarcorreio',
                    'view_pesquisatarexpressa', 'stored_pesquisa_taraerea_mod', 'stored_pesquisa_tarrod_mod',
                    'getvigencia']) as o;
