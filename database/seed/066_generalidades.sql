-- Demo surcharges: the standard set "PAD" 1 of the standard client group, with a validity in
-- force since the start of 2026, and the toll model it points to.

with modelo as (
  insert into dbo.tarifa_pedagio_modelo (descricao) values ('PEDAGIO PADRAO') returning mod_pedagio
)
insert into dbo.tarifa_pedagio_peso (mod_pedagio, sequencia, peso_ini, peso_fim, valor)
select m.mod_pedagio, f.sequencia, f.peso_ini, f.peso_fim, f.valor
  from modelo m,
       (values (1, 0, 100, 6.50), (2, 100.0001, 1000, 13.00), (3, 1000.0001, 99999, 26.00))
         as f(sequencia, peso_ini, peso_fim, valor);

insert into dbo.generalidade (sig_grupocliente, sequencia, descricao, tipo_tarifa, desativar, ordem)
values ('PAD', 1, 'GENERALIDADE PADRAO', 'T', 'N', 1);

-- Ad valorem 0,30 % (0,15 % redispatch), GRIS 0,10 % with R$ 3,50 minimum; pick-up and
-- delivery R$ 45,00 up to 100 kg, R$ 0,35 each kilogram above; dispatch R$ 12,50; SUFRAMA
-- R$ 35,00 or 0,50 %; emergency R$ 80,00 (R$ 120,00 on holidays).
insert into dbo.generalidadeitem
  (sig_grupocliente, seq_generalidade, vigencia, desativar,
   limite_col, isento_col, taxa_col, exced_col, taxa_col_extra, taxa_col_extra_fixo,
   limite_ent, isento_ent, taxa_ent, exced_ent, taxa_ent_extra, taxa_ent_extra_fixo,
   limite_emer, isento_emer, taxa_emer, exced_emer,
   limite_redesp, taxa_redesp, exced_redesp, advalorem_redespacho,
   advalorem, advalorem_nf, emergencia, emergencia_fer, suframa, suframa_perc,
   viagem_especial, taxa_despacho, ademe, ademe_minimo, id_tarifa_pedagio, hot_situation,
   inverte_des_ori, passagem_aerea)
select 'PAD', 1, date '2026-01-01', false,
       100, 0, 45.00, 0.35, 67.50, true,
       100, 0, 45.00, 0.35, 67.50, true,
       50, 0, 60.00, 0.80,
       100, 55.00, 0.40, 0.15,
       0.30, 0, 80.00, 120.00, 35.00, 0.50,
       0, 12.50, 0.10, 3.50, m.mod_pedagio, 0,
       'N', false
  from dbo.tarifa_pedagio_modelo m where m.descricao = 'PEDAGIO PADRAO';

-- The surcharge set of the ACME client group (ACME's payer notes price with it): the standard
-- charges under its own group, so that its surcharges can change without touching the others'.
insert into dbo.generalidade (sig_grupocliente, sequencia, descricao, tipo_tarifa, desativar, ordem)
values ('ACM', 1, 'GENERALIDADE ACME', 'T', 'N', 1);
insert into dbo.generalidadeitem
select (jsonb_populate_record(g, jsonb_build_object('sig_grupocliente', 'ACM'))).*
  from dbo.generalidadeitem g where g.sig_grupocliente = 'PAD' and g.seq_generalidade = 1;
