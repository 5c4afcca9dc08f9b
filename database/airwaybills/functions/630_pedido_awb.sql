-- Puts a customer order on a waybill ("I") or takes it off ("E"). Refusals come back in ret_msg
-- and change nothing: a waybill that does not exist, is cancelled or delivered; an unknown
-- client group; an order without a number; the same order twice on the waybill. A user without
-- the right of Lançamento AWB is refused with an error.
create function dbo.stored_iae_awb_pedido(tipo varchar(1), sig_transportadora varchar(3), awb varchar(20),
                                          sig_grupo varchar(20), cd_prefixo varchar(20), cd_pedido varchar(20),
                                          out ret_msg varchar(255))
language plpgsql as $$
declare
  transp varchar := upper(btrim(stored_iae_awb_pedido.sig_transportadora));
  numero varchar := btrim(stored_iae_awb_pedido.awb);
  grupo varchar := upper(btrim(stored_iae_awb_pedido.sig_grupo));
  prefixo varchar := upper(coalesce(btrim(stored_iae_awb_pedido.cd_prefixo), ''));
  pedido varchar := upper(btrim(stored_iae_awb_pedido.cd_pedido));
  situacao varchar(1);
begin
  if tipo not in ('I', 'E') then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  perform dbo.exige_direito('OPERACIONAL', 'Operação', 'Lançamento AWB',
                            case when tipo = 'I' then array['Incluir', 'Alterar'] else array['Excluir', 'Alterar'] end);
  select a.status into situacao from dbo.awb a where a.sig_transportadora = transp and a.awb = numero for update;
  if not found then
    ret_msg := 'AWB não encontrado.';
    return;
  elsif situacao = 'C' then
    ret_msg := 'Impossível alterar os pedidos. O AWB esta Cancelado.';
    return;
  elsif situacao = 'E' then
    ret_msg := 'Impossível alterar os pedidos. O AWB já foi Entregue.';
    return;
  end if;
  if tipo = 'E' then
    delete from dbo.awb_pedido p
     where p.sig_transportadora = transp and p.awb = numero and p.sig_grupo = grupo
       and p.cd_prefixo = prefixo and p.cd_pedido = pedido;
    return;
  end if;
  if not exists (select 1 from dbo.grupocliente g where g.sigla = grupo) then
    ret_msg := 'Grupo não cadastrado.';
  elsif coalesce(pedido, '') = '' then
    ret_msg := 'Informe o número do Pedido.';
  elsif exists (select 1 from dbo.awb_pedido p
                 where p.sig_transportadora = transp and p.awb = numero and p.sig_grupo = grupo
                   and p.cd_prefixo = prefixo and p.cd_pedido = pedido) then
    ret_msg := 'Pedido já incluído neste AWB.';
  else
    insert into dbo.awb_pedido (sig_transportadora, awb, sig_grupo, cd_prefixo, cd_pedido, ds_usuainclusao)
    values (transp, numero, grupo, prefixo, pedido, left(dbo.getusuariosessao(), 10));
  end if;
end $$;
