-- The electronic side of a waybill: its notes authorised for the CT-e issue.

-- Queues the CT-e of every note of the waybill that has neither an authorised CT-e nor a request
-- waiting (air modal): the web application issues them.
create function dbo.stored_awb_autorizar(sig varchar(3), awb varchar(20))
returns void
language sql as $$
  insert into dbo.cte_job (cod_grupoempresa, numero_nd, id_usuario, tp_modal)
  select i.cod_grupoempresa, i.numero_nd,
         (select u.id_usuario from dbo.modulousua u join dbo.identidade_sessao() s
             on s.cod_grupoempresa = u.cod_grupoempresa and s.usuario = u.usuario),
         '02'
    from dbo.awb_nds i
   where i.sig_transportadora = upper(btrim($1)) and i.sig_awb = btrim($2)
     and not exists (select 1 from dbo.cte c where c.cod_grupoempresa = i.cod_grupoempresa and c.numero_nd = i.numero_nd
                        and c.status = 100)
     and not exists (select 1 from dbo.cte_job j where j.cod_grupoempresa = i.cod_grupoempresa
                        and j.numero_nd = i.numero_nd and j.dt_processado is null)
$$;

-- Imports into the RCC (a waybill) a dispatch note for every NF-e the session's branch received
-- for a recipient in the city of the waybill's destination airport and that no note carries yet:
-- the note through the note's record procedure, its NF row, and the waybill's item procedure. One
-- row per key with the note made and what happened; a refusal of one key leaves nothing of it and
-- the next follows. A waybill that cannot take notes answers one row with ret_msg only.
create function dbo.stored_importar_nd_rcc_nf_recebida(sig_transportadora varchar(3), sig_awb varchar(20))
returns table (ret_msg varchar(255), cd_chaveacesso varchar(44), cod_grupoempresa integer, numero_nd integer,
               cm_importacao varchar(255))
language plpgsql as $$
declare
  waybill dbo.awb;
  grupo integer;
  nfe dbo.nfe_recebida;
  feita record;
  item record;
begin
  select * into waybill from dbo.awb a
   where a.sig_transportadora = upper(btrim(stored_importar_nd_rcc_nf_recebida.sig_transportadora))
     and a.awb = btrim(stored_importar_nd_rcc_nf_recebida.sig_awb);
  if not found then
    return query select 'AWB não encontrado.'::varchar(255), null::varchar(44), null::integer, null::integer, null::varchar(255);
    return;
  end if;
  if waybill.status in ('C', 'E') then
    return query select 'Impossível importar Notas de Despacho: o AWB está cancelado ou entregue.'::varchar(255),
                        null::varchar(44), null::integer, null::integer, null::varchar(255);
    return;
  end if;
  select i.cod_grupoempresa into grupo from dbo.identidade_sessao() i;
  for nfe in
    select r.* from dbo.nfe_recebida r
      join dbo.siglaaerea s on s.sigla = waybill.sig_destino and s.cod_cidade = r.cod_cidade_destino
     where r.cod_grupoempresa = grupo
       and not exists (select 1 from dbo.nota_despacho_notafiscal f where f.cd_danfe = r.cd_chaveacesso)
     order by r.dh_recebimento, r.cd_chaveacesso
  loop
    begin
      select n.retornagrupo, n.retornanumero_nd, n.ret_msg, n.raiserror into feita
        from dbo.stored_iae_nota_despacho('F', jsonb_build_object(
               'cod_grupoempresa', nfe.cod_grupoempresa, 'numero_nd', 0, 'status', 'L', 'cif_fob', 'C',
               'tipo_tabela', 'A', 'rem_cod_cnpj_cpf', nfe.cnpj_emitente, 'dest_cod_cnpj_cpf', nfe.cnpj_destinatario,
               'data_emissao', localtimestamp(0), 'quant_tot_volume', nfe.qt_volumes, 'quant_tot_pesoreal', nfe.peso,
               'quant_tot_pesotaxado', nfe.peso, 'quant_tot_pesocubado', 0, 'valor_tot_nota_fiscal', nfe.valor_nf)) n;
      if feita.raiserror then
        raise exception '%', feita.ret_msg;
      end if;
      perform dbo.stored_iae_nota_despacho_notafiscal('I', feita.retornagrupo, feita.retornanumero_nd, null, nfe.numero_nf,
                nfe.dt_emissao, nfe.valor_nf, nfe.serie_nf, null, null, nfe.cd_chaveacesso, null, null, nfe.qt_volumes, null);
      select * into item from dbo.stored_iae_awb_nds('I', waybill.awb, waybill.sig_transportadora, feita.retornanumero_nd,
                                                     feita.retornagrupo);
      if coalesce(btrim(item.retmsg), '') <> '' then
        raise exception '%', item.retmsg;
      end if;
      return query select null::varchar(255), nfe.cd_chaveacesso, feita.retornagrupo, feita.retornanumero_nd,
                          'ND incluída no RCC.'::varchar(255);
    exception when others then
      return query select null::varchar(255), nfe.cd_chaveacesso, null::integer, null::integer, left(sqlerrm, 255)::varchar(255);
    end;
  end loop;
end $$;
