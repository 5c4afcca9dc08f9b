-- Demo dispatch notes on the seeded clients, saved as the screen saves them: the header through
-- its record procedure (which numbers it), then its NF and cubage rows, then the save marked
-- complete. Each carries the service the note's screen offers for its payer and kind of tariff
-- (priced in 082_calculo_notas_despacho.sql). The March notes are still on their way; the
-- February ones, one per payer, were delivered (098_romaneio_entregas.sql) and wait for their
-- invoice.
create temp table nd_demo (
  ordem integer, grupo integer, remetente varchar(14), destinatario varchar(14), terceiro varchar(14),
  cif_fob varchar(1), tipo_tabela varchar(1), grupo_tarifa varchar(3), conteudo varchar(20),
  volumes integer, peso numeric(19,4), emissao timestamp, servico_cliente varchar(14), servico varchar(15)
) on commit drop;
insert into nd_demo values
  (1, 1, '11222333000181', '11222333000262', null, 'C', 'A', 'ACM', 'ELETRONICOS', 3, 42.5, '2026-03-04 09:30',
   '11222333000181', 'ACM-01'),
  (2, 1, '60123456000170', '12345678909', null, 'F', 'R', 'PAD', 'DOCUMENTOS', 1, 2.3, '2026-03-04 14:10',
   '60123456000170', 'BCO-04'),
  (3, 2, '33987654000100', '11222333000181', '60123456000170', 'T', 'R', 'PAD', 'DIVERSOS', 5, 120, '2026-03-05 08:00',
   '60123456000170', 'BCO-04'),
  (4, 1, '11222333000181', '11222333000262', null, 'C', 'A', 'ACM', 'ELETRONICOS', 2, 18, '2026-02-10 10:00',
   '11222333000181', 'ACM-01'),
  (5, 1, '33987654000100', '11222333000181', '60123456000170', 'T', 'R', 'PAD', 'DIVERSOS', 4, 96, '2026-02-10 08:30',
   '60123456000170', 'BCO-04'),
  (6, 1, '60123456000170', '12345678909', null, 'F', 'R', 'PAD', 'DOCUMENTOS', 1, 3.1, '2026-02-10 15:30',
   '60123456000170', 'BCO-04');

create temp table nd_demo_chave (ordem integer, grupo integer, numero integer) on commit drop;

with partes as (
  select d.*,
         jsonb_build_object('cod_cnpj_cpf', c.codigo_cnpj_cpf, 'nome', c.nome, 'siglaaerea', cid.sig_siglaaerea,
                            'endereco_log', c.endereco_log, 'endereco', c.endereco, 'endereco_nr', c.endereco_nr,
                            'bairro', c.bairro, 'cidade', cid.descricao, 'estado', cid.sig_estado, 'cep', c.cep,
                            'fone', c.fone1, 'insest', c.insc_est, 'localizacao', cid.localizacao) as rem,
         jsonb_build_object('cod_cnpj_cpf', e.codigo_cnpj_cpf, 'nome', e.nome, 'siglaaerea', cie.sig_siglaaerea,
                            'endereco_log', e.endereco_log, 'endereco', e.endereco, 'endereco_nr', e.endereco_nr,
                            'bairro', e.bairro, 'cidade', cie.descricao, 'estado', cie.sig_estado, 'cep', e.cep,
                            'fone', e.fone1, 'insest', e.insc_est, 'localizacao', cie.localizacao) as dest,
         t.nome as ter_nome, s.id_servico
    from nd_demo d
    join dbo.servico s on s.cd_cnpj_cpf = d.servico_cliente and s.cd_servico = d.servico
    join dbo.cliente c on c.codigo_cnpj_cpf = d.remetente
    join dbo.cidade cid on cid.codigo = c.cod_cidade
    join dbo.cliente e on e.codigo_cnpj_cpf = d.destinatario
    join dbo.cidade cie on cie.codigo = e.cod_cidade
    left join dbo.cliente t on t.codigo_cnpj_cpf = d.terceiro
),
linhas as (
  select p.ordem, p.grupo,
         (select jsonb_object_agg('rem_' || k, v) from jsonb_each(p.rem) as r (k, v))
         || (select jsonb_object_agg('dest_' || k, v) from jsonb_each(p.dest) as r (k, v))
         || jsonb_build_object(
              'cod_grupoempresa', p.grupo, 'ext_id_servico', p.id_servico, 'tipo_nd_ctrc', 'N', 'status', 'L', 'status_carga', 'N',
              'preemissao', 'N', 'nota_impressa', 'N', 'data_emissao', p.emissao, 'operador', 'ADMIN',
              'data_prevista_entrega', p.emissao, 'cif_fob', p.cif_fob, 'avista', 'N',
              'ter_cod_cnpj_cpf', p.terceiro, 'ter_nome', p.ter_nome, 'conteudo', p.conteudo,
              'embalagem', 'CAIXA', 'quant_tot_volume', p.volumes, 'quant_tot_pesoreal', p.peso,
              'quant_tot_pesocubado', 0, 'quant_tot_pesotaxado', p.peso, 'quant_tot_pesofaixa', 0,
              'inf_quant_pesofaixa', 'S', 'quant_pecas', 0, 'tipo_tabela', p.tipo_tabela,
              case p.tipo_tabela when 'A' then 'sig_grupoaerea' else 'sig_gruporodoviario' end, p.grupo_tarifa,
              case p.tipo_tabela when 'A' then 'mod_aerea' else 'mod_rodoviario' end, 1,
              'calc_txminima', 'N', 'kmrodado_valor', 0, 'cancel_motivo', '', 'cancel_usua', '')
         || (select jsonb_object_agg(k || '_calc', case when k in ('emergencia', 'redespacho', 'hotsituation', 'suframa')
                                                         then 'N' else 'S' end)
                    || jsonb_object_agg(k || '_valor', 0)
               from unnest(array['tarifa', 'advalorem', 'coleta', 'despacho', 'entrega', 'emergencia', 'redespacho',
                                 'hotsituation', 'suframa', 'outros', 'desconto']) as k) as linha
    from partes p
)
insert into nd_demo_chave
select l.ordem, s.retornagrupo, s.retornanumero_nd
  from linhas l
  cross join lateral dbo.stored_iae_nota_despacho('I', l.linha, acao_web => 'N') s
 order by l.ordem;

do $$ begin
perform dbo.stored_iae_nota_despacho_notafiscal('I', k.grupo, k.numero, null, n.numero, n.data::date, n.valor, '1',
                                               null, null, null, null, 'N', n.volumes, null)
  from nd_demo_chave k
  join (values (1, '1001', '2026-03-01', 1500.00, 2), (1, '1002', '2026-03-01', 820.50, 1),
               (2, '55', '2026-03-04', 0.00, 1), (3, '88120', '2026-03-04', 9870.35, 5),
               (4, '0951', '2026-02-09', 1180.00, 2), (5, '87410', '2026-02-09', 7420.90, 4),
               (6, '61', '2026-02-10', 0.00, 1))
       as n (ordem, numero, data, valor, volumes) on n.ordem = k.ordem;
end $$;

-- ACME's purchase orders: its invoices list the order of each note.
insert into dbo.nota_despacho_pedido (cod_grupoempresa, numero_nd, sequencia_pedido, nr_pedido)
select k.grupo, k.numero, 1, p.pedido
  from nd_demo_chave k
  join (values (1, 'PC-4500123'), (4, 'PC-4500098')) as p (ordem, pedido) on p.ordem = k.ordem;

do $$ begin
perform dbo.stored_iae_nota_despacho_cubagem('I', k.grupo, k.numero, null, null, c.peso, c.comprimento, c.altura,
                                            c.largura, c.volumes, '167', null, null)
  from nd_demo_chave k
  join (values (1, 40.0, 60, 40, 40, 3), (3, 120.0, 120, 100, 80, 5), (4, 18.0, 50, 40, 30, 2),
               (5, 96.0, 100, 100, 80, 4))
       as c (ordem, peso, comprimento, altura, largura, volumes) on c.ordem = k.ordem;
end $$;

-- The header's NF totals follow its rows.
update dbo.nota_despacho nd
   set valor_tot_nota_fiscal = t.total, qt_tot_nota_fiscal = t.quantidade
  from (select n.cod_grupoempresa, n.numero_nd, sum(n.valor_notafiscal) as total, count(*)::integer as quantidade
          from dbo.nota_despacho_notafiscal n group by n.cod_grupoempresa, n.numero_nd) t
 where t.cod_grupoempresa = nd.cod_grupoempresa and t.numero_nd = nd.numero_nd;

do $$ begin perform dbo.stored_iae_nota_despacho_transacao(k.grupo, k.numero, 'OK') from nd_demo_chave k; end $$;
