-- The demo's February notes delivered as a clerk delivers them: put on a manifest of the fleet
-- truck, then the manifest liquidated with every item "13 - ENTREGA REALIZADA" (received and
-- signed for), by the manifest's own record procedures, so that the billing desk finds one
-- delivered note of each demo payer not yet invoiced. The March notes stay on their way. On the
-- same trip the truck withdraws at Guarulhos the demo waybill that flew in from Campinas
-- (083_awb_notas_despacho.sql), which the liquidation marks withdrawn.
create temp table rol_demo (grupo integer, numero integer) on commit drop;

do $$
declare
  r record;
  falha text;
begin
  select * into r
    from dbo.stored_iae_romaneio('I', 1, null, 'KVT1A23', '52998224725', timestamp '2026-02-12 08:00', 'L', 10500,
           null, 1, 2, null, null, null, null, null, null, null, 'N', timestamp '2026-02-12 18:00', null, null,
           'ADMIN', 'R', null, null, null, null, null, 'ENTREGAS DE DEMONSTRAÇÃO', 'C', 1, false, 1, null, null,
           null, null, null) x;
  if r.ret_msg <> '' then
    raise exception 'Demo manifest refused: %', r.ret_msg;
  end if;
  insert into rol_demo values (r.retornacodigogrupo, r.retornanumero);

  -- Loaded: every demo note on one item, then the waybills arriving at the branch's airport.
  select string_agg(l.retmsg, '; ') into falha
    from dbo.stored_iae_romaneioitem_lote((
           select jsonb_agg(jsonb_build_object(
                    'tipo', 'I', 'cod_grp_emp_origem', m.grupo, 'numero_seq', m.numero,
                    'cod_grupoempresa_doc', n.cod_grupoempresa, 'num_doc', n.numero_nd::text, 'tipo_doc', 'E',
                    'remessa_cadastrada', 'S', 'dt_emissao', n.data_emissao, 'qtde', n.quant_tot_volume,
                    'peso', n.quant_tot_pesotaxado, 'vl_frete', n.valor_tot_frete_nd,
                    'vl_declarado', n.valor_tot_nota_fiscal, 'rem_dest', left(n.dest_nome, 40),
                    'cnpj_rem_dest', n.dest_cod_cnpj_cpf, 'sigla_origem', n.rem_siglaaerea,
                    'sigla_destino', n.dest_siglaaerea, 'tipo_servico', 'N', 'remanejar', 'N',
                    'status_romaneio', 'L', 'acao_web', 'N', 'id_tracking', 1)
                  order by n.cod_grupoempresa, n.numero_nd)
             from dbo.nota_despacho n cross join rol_demo m
            where n.data_emissao < timestamp '2026-03-01')
         || (select coalesce(jsonb_agg(jsonb_build_object(
                    'tipo', 'I', 'cod_grp_emp_origem', m.grupo, 'numero_seq', m.numero, 'cod_grupoempresa_doc', 1,
                    'num_doc', a.awb, 'tipo_doc', 'A', 'sigla_origem', a.sig_transportadora,
                    'sigla_destino', a.sig_destino, 'remessa_cadastrada', 'S', 'dt_emissao', a.data_awb,
                    'qtde', a.qtdevolumes, 'peso', a.peso_taxado, 'vl_frete', a.total_awb,
                    'rem_dest', left(a.nome_cliente, 40), 'cnpj_rem_dest', a.codigo_cnpj_cpf, 'tipo_servico', 'N',
                    'remanejar', 'N', 'status_romaneio', 'L', 'acao_web', 'N', 'id_tracking', 1)
                  order by a.sig_transportadora, a.awb), '[]')
               from dbo.awb a cross join rol_demo m
              where a.sig_destino = 'GRU' and a.status = 'T')) l
   where l.retmsg <> '';
  if falha is not null then
    raise exception 'Demo manifest items refused: %', falha;
  end if;
  update dbo.romaneio x set status_transacao = 'OK'
    from rol_demo m where x.cod_grp_emp_origem = m.grupo and x.numero_seq = m.numero;

  -- Liquidated: each item delivered on the afternoon of the trip, then the manifest closed.
  update dbo.romaneio x set status_transacao = 'ERRO'
    from rol_demo m where x.cod_grp_emp_origem = m.grupo and x.numero_seq = m.numero;
  select string_agg(l.retmsg, '; ') into falha
    from dbo.stored_iae_romaneioitem_lote((
           select jsonb_agg(to_jsonb(i) || jsonb_build_object(
                    'tipo', 'A', 'status_romaneio', 'E', 'acao_web', 'N', 'codigo_ocorr', '13', 'realizada', 'S',
                    'dt_realizada', case when i.tipo_doc = 'A' then timestamp '2026-02-12 09:10'
                                         else timestamp '2026-02-12 15:00' + (i.num_item * interval '20 minutes') end,
                    'dt_chegada', case when i.tipo_doc = 'A' then timestamp '2026-02-12 09:00'
                                       else timestamp '2026-02-12 14:50' + (i.num_item * interval '20 minutes') end,
                    'nome_recebedor', 'RECEPÇÃO', 'rg_recebedor', '123456789')
                  order by i.num_item)
             from dbo.romaneioitem i join rol_demo m on i.cod_grp_emp_origem = m.grupo and i.numero_seq = m.numero)) l
   where l.retmsg <> '';
  if falha is not null then
    raise exception 'Demo manifest liquidation refused: %', falha;
  end if;
  select x.ret_msg into falha
    from rol_demo m
    join dbo.romaneio rol on rol.cod_grp_emp_origem = m.grupo and rol.numero_seq = m.numero
   cross join lateral dbo.stored_iae_romaneio('A', rol.cod_grp_emp_origem, rol.numero_seq, rol.placa, rol.cpf_motorista,
           rol.emissao, 'E', rol.odom_inicial, 10562, rol.conf_carga, rol.ajud_carga1, rol.ajud_carga2, rol.ajud_carga3,
           rol.ajud_carga4, rol.conf_carga, rol.ajud_carga1, rol.ajud_carga2, rol.ajud_carga3, rol.escolta, rol.dt_prev_chegada,
           timestamp '2026-02-12 17:30', rol.custo, rol.usuario, rol.tp_rol, null, rol.frete_terceiro, rol.km_tx_viagem,
           rol.paga, rol.nr_recibo, rol.observacoes, rol.tp_oper, rol.id_operacao, rol.pre_rol, rol.id_rota, rol.cod_grp_emp_origem,
           rol.numero_seq, null, null, null) x;
  if falha <> '' then
    raise exception 'Demo manifest liquidation refused: %', falha;
  end if;
  -- Issued and closed by the demo's clerk, not by the administrator who builds the database.
  update dbo.romaneio x set status_transacao = 'OK', usuario = 'ADMIN', resp_baixa = 'ADMIN'
    from rol_demo m where x.cod_grp_emp_origem = m.grupo and x.numero_seq = m.numero;
  update dbo.awb a set ds_userbaixa = 'ADMIN'
    from rol_demo m where a.cod_grp_emp_rol = m.grupo and a.numero_seq_rol = m.numero;
end $$;
