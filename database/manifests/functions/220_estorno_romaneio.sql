-- The reversal of a manifest in transit, all of it or nothing: every item leaves the manifest
-- as a save taking it off would (its document freed: a dispatch note or pick-up back to
-- liberated, an AWB without manifest), not realised and with the reversal's occurrence code
-- "28"; the header becomes reversed ('C') with the reversal's time as its arrival. Any failure
-- undoes the whole reversal. A refusal comes back in ret_msg with nothing written.
create function dbo.stored_estorna_romaneio(cod_grp_emp_origem integer, numero_seq integer,
                                            inout ret_msg varchar(255) default null)
language plpgsql as $$
declare
  quem varchar := dbo.getusuariosessao();
  atual dbo.romaneio;
  agora timestamp := localtimestamp(0);
  itens integer[];
begin
  ret_msg := '';
  select * into atual from dbo.romaneio r
   where r.cod_grp_emp_origem = stored_estorna_romaneio.cod_grp_emp_origem
     and r.numero_seq = stored_estorna_romaneio.numero_seq and r.tp_rol <> 'O'
     for update;
  if not found then
    ret_msg := format('Romaneio %s-%s não cadastrado.', cod_grp_emp_origem, numero_seq);
    return;
  end if;
  if atual.status <> 'L' then
    ret_msg := 'Impossível estornar R.O.L. já liquidado.';
    return;
  end if;
  select array_agg(i.num_item order by i.num_item) into itens
    from dbo.romaneioitem i
   where i.cod_grp_emp_origem = atual.cod_grp_emp_origem and i.numero_seq = atual.numero_seq
     and i.remanejar = 'N';
  -- The items still on the manifest, moved off through the item save (one rule frees documents).
  perform dbo.romaneioitem_grava(array(
    select jsonb_populate_record(null::dbo.romaneioitem_entrada,
             to_jsonb(i) || jsonb_build_object('tipo', 'A', 'remanejar', 'S', 'status_romaneio', 'C'))
      from dbo.romaneioitem i
     where i.cod_grp_emp_origem = atual.cod_grp_emp_origem and i.numero_seq = atual.numero_seq
       and i.num_item = any (itens)
     order by i.num_item));
  update dbo.romaneioitem i set realizada = 'N', codigo_ocorr = '28'
   where i.cod_grp_emp_origem = atual.cod_grp_emp_origem and i.numero_seq = atual.numero_seq
     and i.num_item = any (itens);
  update dbo.romaneio r set status = 'C', dt_chegada = agora, dh_alteracao = agora, usua_alteracao = left(quem, 10)
   where r.cod_grp_emp_origem = atual.cod_grp_emp_origem and r.numero_seq = atual.numero_seq;
end;
$$;
