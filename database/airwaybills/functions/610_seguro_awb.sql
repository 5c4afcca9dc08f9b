-- Puts an insurance on a waybill ("I") or takes it off ("E"). Refused: a waybill that does not
-- exist, is cancelled or delivered; a policy that is not an active one of that insurer (on
-- insert); a user without the right of the clients' register, where insurance is kept.
create function dbo.stored_iae_awb_seguro(tipo varchar(1), sig_transportadora varchar(3), awb varchar(20),
                                          id_seguradora integer, id_apolice integer)
returns void
language plpgsql as $$
declare
  transp varchar := upper(btrim(stored_iae_awb_seguro.sig_transportadora));
  numero varchar := btrim(stored_iae_awb_seguro.awb);
  situacao varchar(1);
begin
  if tipo not in ('I', 'E') then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  perform dbo.exige_direito('OPERACIONAL', 'Cadastro', 'Clientes',
                            case when tipo = 'I' then array['Incluir', 'Alterar'] else array['Excluir', 'Alterar'] end,
                            'Cadastro de Clientes');
  select a.status into situacao from dbo.awb a where a.sig_transportadora = transp and a.awb = numero for update;
  if not found then
    raise exception 'AWB % da transportadora % não encontrado.', numero, transp;
  elsif situacao = 'C' then
    raise exception 'Impossível alterar o seguro. O AWB esta Cancelado.';
  elsif situacao = 'E' then
    raise exception 'Impossível alterar o seguro. O AWB já foi Entregue.';
  end if;
  if tipo = 'I' then
    if not exists (select 1 from dbo.seguradora_apolice p
                    where p.id_apolice = stored_iae_awb_seguro.id_apolice
                      and p.id_seguradora = stored_iae_awb_seguro.id_seguradora and not p.inativa) then
      raise exception 'Apólice inativa ou de outra seguradora.';
    end if;
    insert into dbo.awb_seguro (sig_transportadora, awb, id_seguradora, id_apolice)
    values (transp, numero, stored_iae_awb_seguro.id_seguradora, stored_iae_awb_seguro.id_apolice)
    on conflict do nothing;
  else
    delete from dbo.awb_seguro s
     where s.sig_transportadora = transp and s.awb = numero
       and s.id_seguradora = stored_iae_awb_seguro.id_seguradora and s.id_apolice = stored_iae_awb_seguro.id_apolice;
  end if;
end $$;
