-- Converts a requisition (an AWB record of type "R" whose number is the requisition's) into the
-- waybill the airline issued: the record, every row that hangs on it by its key (items, seals,
-- bags, orders, insurance, flights, prints, MDF-e) and the notes' EXT_COD_AWB move to the new
-- number, the type becomes "A" and the service and weights sent are applied. A waybill already
-- stored under that number is taken over only when it holds no note and is not cancelled. Every
-- refusal comes back in ret_msg and changes nothing; the whole conversion is one transaction.
create function dbo.stored_converte_requisicao_awb(sig_transportadora varchar(3), nr_requisicao varchar(20),
                                                   nr_awb varchar(20), debugg boolean default false,
                                                   inout ret_msg varchar(255) default null,
                                                   sig_transportadora_awb varchar(3) default null,
                                                   cod_grupoempresa_inf integer default null,
                                                   numero_nd_inf integer default null,
                                                   tp_servico varchar(1) default null,
                                                   id_servico integer default null,
                                                   qtdevolumes integer default null,
                                                   peso_real numeric default null,
                                                   peso_taxado numeric default null)
language plpgsql as $$
declare
  transp varchar(3) := upper(btrim(stored_converte_requisicao_awb.sig_transportadora));
  requisicao varchar(20) := btrim(nr_requisicao);
  numero varchar(20) := btrim(nr_awb);
  linha dbo.awb;
  existente dbo.awb;
  filha record;
  recusa varchar;
begin
  ret_msg := '';
  select * into linha from dbo.awb a where a.sig_transportadora = transp and a.awb = requisicao for update;
  if not found or linha.tp_awb <> 'R' then
    ret_msg := 'Requisição não cadastrada.';
    return;
  end if;
  if linha.status = 'C' then
    ret_msg := 'Requisição cancelada não pode ser convertida.';
    return;
  end if;
  if coalesce(numero, '') = '' or numero = requisicao then
    ret_msg := 'Informe o número do AWB.';
    return;
  end if;
  recusa := dbo.awb_confere_digitos(transp, 'A', numero, 'I');
  if recusa is not null then
    ret_msg := recusa;
    return;
  end if;
  select * into existente from dbo.awb a where a.sig_transportadora = transp and a.awb = numero for update;
  if found then
    if existente.status = 'C' then
      ret_msg := format('AWB %s já cadastrado e cancelado.', numero);
      return;
    end if;
    if exists (select 1 from dbo.awb_nds i where i.sig_transportadora = transp and i.sig_awb = numero) then
      ret_msg := format('AWB %s já cadastrado com notas de despacho.', numero);
      return;
    end if;
    delete from dbo.awb a where a.sig_transportadora = transp and a.awb = numero;
  end if;

  linha.awb := numero;
  linha.tp_awb := 'A';
  linha.tp_servico := coalesce(stored_converte_requisicao_awb.tp_servico, linha.tp_servico);
  linha.id_servico := coalesce(stored_converte_requisicao_awb.id_servico, linha.id_servico);
  linha.qtdevolumes := coalesce(stored_converte_requisicao_awb.qtdevolumes, linha.qtdevolumes);
  linha.peso_real := coalesce(stored_converte_requisicao_awb.peso_real, linha.peso_real);
  linha.peso_taxado := coalesce(stored_converte_requisicao_awb.peso_taxado, linha.peso_taxado);
  linha.dh_alteracao := localtimestamp(0);
  insert into dbo.awb select (linha).*;

  -- Every table whose foreign key names the waybill follows it to the new number.
  for filha in
    select c.conrelid::regclass as tabela,
           max(f.attname) filter (where p.attname = 'sig_transportadora') as coluna_transp,
           max(f.attname) filter (where p.attname = 'awb') as coluna_awb
      from pg_constraint c
     cross join unnest(c.conkey, c.confkey) k (filho, pai)
      join pg_attribute f on f.attrelid = c.conrelid and f.attnum = k.filho
      join pg_attribute p on p.attrelid = c.confrelid and p.attnum = k.pai
     where c.contype = 'f' and c.confrelid = 'dbo.awb'::regclass and c.conrelid <> 'dbo.awb'::regclass
     group by c.oid, c.conrelid
  loop
    execute format('update %s set %I = $1 where %I = $2 and %I = $3', filha.tabela, filha.coluna_awb,
                   filha.coluna_transp, filha.coluna_awb)
      using numero, transp, requisicao;
  end loop;
  update dbo.mdfe_awb m set awb = numero where m.sig_transportadora = transp and m.awb = requisicao;
  update dbo.nota_despacho n set ext_cod_awb = numero
    from dbo.awb_nds i
   where i.sig_transportadora = transp and i.sig_awb = numero
     and n.cod_grupoempresa = i.cod_grupoempresa and n.numero_nd = i.numero_nd;
  delete from dbo.awb a where a.sig_transportadora = transp and a.awb = requisicao;
end $$;
