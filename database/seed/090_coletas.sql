-- Status texts of the pick-up orders.
insert into dbo.codstatus (codigo, texto) values
  ('L', 'LIBERADA'), ('X', 'PENDENTE'), ('E', 'REALIZADA'), ('C', 'CANCELADA');

