-- Demo data of the insurance conditions and of the extra fee by document type: the
-- miscellaneous document types, the urban-escort profiles, and conditions of the standard
-- surcharge set "PAD" 1 (066_generalidades.sql).

insert into dbo.docto_diversos (sigla_docto, desc_docto, retornavel) values
  ('CANH', 'CANHOTO DE NOTA FISCAL', true),
  ('DANFE', 'DANFE ASSINADO', true),
  ('CERT', 'CERTIFICADO DE ANALISE', false),
  ('GNRE', 'GUIA DE RECOLHIMENTO ESTADUAL', false);

insert into dbo.generalidade_seguro_ope_escolta_urbana
  (ds_escolta_urbana, segunda_feira, terca_feira, quarta_feira, quinta_feira, sexta_feira, sabado, domingo, feriado)
values
  ('DIAS UTEIS', true, true, true, true, true, false, false, false),
  ('FINAIS DE SEMANA E FERIADOS', false, false, false, false, false, true, true, true),
  ('TODOS OS DIAS', true, true, true, true, true, true, true, true);

-- Returned signed DANFEs cost R$ 8,00 up to 100 kg and 1,5 % above; the demo's Campinas client
-- is an exception.
insert into dbo.generalidade_docto_diversos
  (id_docto, sig_grupocliente, seq_generalidade, vigencia, peso_ini, peso_fim, vl_taxa_extra, percentagem)
select d.id_docto, 'PAD', 1, date '2026-01-01', f.de, f.ate, f.valor, f.percentual
  from dbo.docto_diversos d,
       (values (0, 100, 8.00, false), (100.0001, 99999, 1.50, true)) as f(de, ate, valor, percentual)
 where d.sigla_docto = 'DANFE';
insert into dbo.generalidade_docto_diversos_cnpj
  (id_docto, sig_grupocliente, seq_generalidade, vigencia, codigo_cnpj_cpf, criterio_inverso)
select d.id_docto, 'PAD', 1, date '2026-01-01', '33987654000100', false
  from dbo.docto_diversos d where d.sigla_docto = 'DANFE';

-- Insurance of the standard set since 2026: freight at 0,30 % of the goods' value, limited at a
-- freight of 5 % of the NF value; cargo up to R$ 500.000,00 by the conventional air service,
-- above it only with authorisation; escort above R$ 300.000,00 on working days.
insert into dbo.generalidade_seguro_frete_valor_vigencia (sig_grupocliente, seq_generalidade, vigencia, usu_inclusao)
values ('PAD', 1, date '2026-01-01', 'ADMIN');
insert into dbo.generalidade_seguro_frete_valor
  (id_vigencia, sig_grupocliente, seq_generalidade, frete_sobre_vl_merc, limitador, usu_inclusao)
select v.id_vigencia, 'PAD', 1, 0.30, 5.00, 'ADMIN'
  from dbo.generalidade_seguro_frete_valor_vigencia v where v.sig_grupocliente = 'PAD' and v.seq_generalidade = 1;

insert into dbo.generalidade_seguro_carga_valor_vigencia (sig_grupocliente, seq_generalidade, vigencia, usu_inclusao)
values ('PAD', 1, date '2026-01-01', 'ADMIN');
insert into dbo.generalidade_seguro_carga_valor
  (sig_grupocliente, seq_generalidade, id_vigencia, faixa_de, faixa_ate, id_servico, is_autoriza, usu_inclusao)
select 'PAD', 1, v.id_vigencia, f.de, f.ate, s.id_servico, f.autoriza, 'ADMIN'
  from dbo.generalidade_seguro_carga_valor_vigencia v,
       (values (0, 500000, false), (500000.01, 5000000, true)) as f(de, ate, autoriza),
       (select min(id_servico) as id_servico from dbo.servico where ds_servico = 'AEREO CONVENCIONAL') s
 where v.sig_grupocliente = 'PAD' and v.seq_generalidade = 1 and s.id_servico is not null;

insert into dbo.generalidade_seguro_ope_escolta_vigencia (sig_grupocliente, seq_generalidade, vigencia, usu_inclusao)
values ('PAD', 1, date '2026-01-01', 'ADMIN');
insert into dbo.generalidade_seguro_ope_escolta
  (sig_grupocliente, seq_generalidade, id_vigencia, id_escolta_urbana, vl_superior, vl_minimo, km_acima,
   vl_km_acima, coleta_rateio, entrega_rateio, usu_inclusao)
select 'PAD', 1, v.id_vigencia, u.id_escolta_urbana, 300000, 450, 100, 2.80, true, false, 'ADMIN'
  from dbo.generalidade_seguro_ope_escolta_vigencia v, dbo.generalidade_seguro_ope_escolta_urbana u
 where v.sig_grupocliente = 'PAD' and v.seq_generalidade = 1 and u.ds_escolta_urbana = 'DIAS UTEIS';
