-- The Varnisto demo database: a small shop. Build with: sqlite3 demo.db < demo.sql
PRAGMA foreign_keys = ON;
BEGIN TRANSACTION;

CREATE TABLE employees (
    EmployeeID INTEGER PRIMARY KEY AUTOINCREMENT,
    FirstName  VARCHAR(40) NOT NULL,
    LastName   VARCHAR(40) NOT NULL,
    Title      VARCHAR(60),
    HireDate   DATE,
    ReportsTo  INTEGER REFERENCES employees (EmployeeID)
);

CREATE TABLE customers (
    CustomerID  INTEGER PRIMARY KEY AUTOINCREMENT,
    CompanyName VARCHAR(80) NOT NULL,
    ContactName VARCHAR(60),
    City        VARCHAR(40),
    Country     VARCHAR(40),
    Phone       VARCHAR(24)
);

CREATE TABLE products (
    ProductID    INTEGER PRIMARY KEY AUTOINCREMENT,
    ProductName  VARCHAR(80) NOT NULL,
    UnitPrice    DECIMAL(10, 2) NOT NULL DEFAULT 0,
    UnitsInStock INTEGER NOT NULL DEFAULT 0,
    Discontinued BOOLEAN NOT NULL DEFAULT 0
);

CREATE TABLE orders (
    OrderID    INTEGER PRIMARY KEY AUTOINCREMENT,
    CustomerID INTEGER NOT NULL REFERENCES customers (CustomerID),
    EmployeeID INTEGER REFERENCES employees (EmployeeID),
    OrderDate  DATE NOT NULL,
    ShipCity   VARCHAR(40)
);

CREATE TABLE orderdetails (
    OrderID   INTEGER NOT NULL REFERENCES orders (OrderID) ON DELETE CASCADE,
    ProductID INTEGER NOT NULL REFERENCES products (ProductID),
    UnitPrice DECIMAL(10, 2) NOT NULL,
    Quantity  INTEGER NOT NULL DEFAULT 1,
    PRIMARY KEY (OrderID, ProductID)
);

INSERT INTO employees (EmployeeID, FirstName, LastName, Title, HireDate, ReportsTo) VALUES
    (1, 'Aino', 'Virtanen', 'Sales Manager', '2019-03-01', NULL),
    (2, 'Mikko', 'Laine', 'Sales Representative', '2020-08-15', 1),
    (3, 'Sara', 'Nieminen', 'Sales Representative', '2021-01-11', 1);

INSERT INTO customers (CustomerID, CompanyName, ContactName, City, Country, Phone) VALUES
    (1, 'Northwind Kiosk', 'Liisa Koski', 'Tampere', 'Finland', '+358 3 555 0101'),
    (2, 'Harbour Books', 'Tom Reed', 'Bristol', 'United Kingdom', '+44 117 555 0142'),
    (3, 'Café Lumière', 'Claire Dubois', 'Lyon', 'France', '+33 4 55 50 12 12'),
    (4, 'Bergström & Söner', 'Erik Bergström', 'Uppsala', 'Sweden', '+46 18 555 0190');

INSERT INTO products (ProductID, ProductName, UnitPrice, UnitsInStock, Discontinued) VALUES
    (1, 'Rye Bread', 3.50, 40, 0),
    (2, 'Blueberry Jam', 6.20, 25, 0),
    (3, 'Smoked Salmon', 14.90, 12, 0),
    (4, 'Cloudberry Liqueur', 29.00, 5, 1),
    (5, 'Oat Biscuits', 2.80, 60, 0);

INSERT INTO orders (OrderID, CustomerID, EmployeeID, OrderDate, ShipCity) VALUES
    (1, 1, 2, '2021-02-03', 'Tampere'),
    (2, 2, 3, '2021-02-10', 'Bristol'),
    (3, 3, 2, '2021-03-01', 'Lyon'),
    (4, 1, 3, '2021-03-15', 'Tampere'),
    (5, 2, 2, '2021-05-20', 'Bristol'),
    (6, 2, 3, '2021-06-08', 'Bristol'),
    (7, 3, 2, '2021-08-17', 'Lyon'),
    (8, 3, 3, '2021-11-02', 'Lyon'),
    (9, 2, 1, '2022-01-12', 'Bristol'),
    (10, 2, 2, '2022-02-25', 'Bristol'),
    (11, 3, 2, '2022-04-19', 'Lyon'),
    (12, 3, 3, '2022-07-04', 'Lyon'),
    (13, 2, 3, '2022-09-30', 'Bristol'),
    (14, 2, 2, '2022-10-14', 'Bristol'),
    (15, 3, 3, '2022-12-01', 'Lyon');

INSERT INTO orderdetails (OrderID, ProductID, UnitPrice, Quantity) VALUES
    (1, 1, 3.50, 4),
    (1, 2, 6.20, 2),
    (2, 3, 14.90, 1),
    (3, 5, 2.80, 10),
    (3, 2, 6.20, 3),
    (4, 4, 29.00, 1),
    (5, 3, 14.90, 2),
    (5, 1, 3.50, 6),
    (6, 2, 6.20, 4),
    (7, 5, 2.80, 12),
    (7, 3, 14.90, 1),
    (8, 1, 3.50, 8),
    (9, 4, 29.00, 2),
    (10, 3, 14.90, 3),
    (10, 5, 2.80, 5),
    (11, 2, 6.20, 2),
    (12, 1, 3.50, 10),
    (12, 2, 6.20, 1),
    (13, 5, 2.80, 20),
    (14, 3, 14.90, 1),
    (14, 4, 29.00, 1),
    (15, 1, 3.50, 3);

CREATE VIEW ordertotals AS
    SELECT o.OrderID, c.CompanyName, o.OrderDate,
           SUM(d.UnitPrice * d.Quantity) AS Total
    FROM orders o
    JOIN customers c ON c.CustomerID = o.CustomerID
    JOIN orderdetails d ON d.OrderID = o.OrderID
    GROUP BY o.OrderID, c.CompanyName, o.OrderDate;

COMMIT;
